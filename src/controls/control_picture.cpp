/*
 * Draws one picture inside a button-derived control. The picture is scaled by the smaller of the
 * two shrink factors and placed by its own alignments. paint draws only that picture, none of the
 * button's looks.
 */
#include "controls/control_picture.h"

#include <algorithm>

namespace cadenzo {

ControlPicture::ControlPicture(ControlContainer& owner, WStringView name, ControlMode mode)
    : ControlButton(owner, name, mode) {
  set_wants_focus(false);  // the behaviour is chosen again for a control without focus
  read_picture_properties();
}

void ControlPicture::read_picture_properties() {
  picture_ = get_picture(u"Picture", Picture());
  picture_horizontal_ = read_horizontal_alignment(*this, u"PictureHAlignment", HorizontalAlignment::centre);
  picture_vertical_ = read_vertical_alignment(*this, u"PictureVAlignment", VerticalAlignment::centre);
}

void ControlPicture::load_properties() {
  ControlButton::load_properties();
  read_picture_properties();
}

void ControlPicture::set_picture(const Picture& picture) {
  picture_ = picture;
  repaint();
}

platform::Rect ControlPicture::picture_rect() const {
  const platform::Size natural = picture_.natural_size();
  // A picture with no area gives an empty rectangle, and paint then draws nothing.
  if (natural.width <= 0 || natural.height <= 0) return {};
  const int W = size().width, H = size().height;
  const double across = W >= natural.width ? 1.0 : static_cast<double>(W) / natural.width;
  const double down = H >= natural.height ? 1.0 : static_cast<double>(H) / natural.height;
  // A 200 by 100 picture in a 100 by 80 control gives factors 0.5 and 1.0, so it draws at 100 by
  // 50, 15 pixels down when centred.
  const double factor = std::min(across, down);
  const int w = static_cast<int>(natural.width * factor), h = static_cast<int>(natural.height * factor);
  auto place = [](int origin, int room, int length, int alignment) {
    // Underlying value 0 is the near edge, 1 is centred, and any other value is the far edge.
    if (alignment == 0) return origin;
    return alignment == 1 ? origin + (room - length) / 2 : origin + room - length;
  };
  return platform::Rect::from({place(position().x, W, w, static_cast<int>(picture_horizontal_)),
                               place(position().y, H, h, static_cast<int>(picture_vertical_))},
                              {w, h});
}

void ControlPicture::paint(Surface& surface, const platform::Rect&) {
  const platform::Rect r = picture_rect();
  if (!r.empty()) picture_.draw(surface, {r.left, r.top}, {r.width(), r.height()});
}

}  // namespace cadenzo
