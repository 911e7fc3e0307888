#include "controls/control_panel.h"

#include <algorithm>

#include "skin/properties.h"

namespace cadenzo {

// The panel's own container: lives in the panel's form, shows while the panel shows,
// and reports to the panel.
class ControlPanel::Inner : public ControlContainer {
 public:
  Inner(ControlPanel& panel, Properties* properties, WStringView template_name)
      : ControlContainer(properties, template_name, &panel), panel_(panel) {}
  ~Inner() override { destroy_controls(); }

  platform::WindowHandle window() const override { return panel_.owner().window(); }
  Form& form() override { return panel_.owner().form(); }
  bool is_visible() const override { return panel_.is_visible(); }
  bool is_enabled() const override { return panel_.is_enabled(); }
  void invalidate(const platform::Rect& rect) override { panel_.owner().invalidate(rect); }
  void build_auto_controls() { create_auto_controls(); }

 private:
  ControlPanel& panel_;
};

ControlPanel::ControlPanel(ControlContainer& owner, WStringView name, ControlMode mode, Properties* properties)
    : Control(owner, name, mode) {
  inner_ = std::make_unique<Inner>(*this, properties ? properties : owner.properties(),
                                   get_untranslated_string(u"FormTemplate", u""));
  read_pictures();
  inner_->on_size(position(), size());
  inner_->build_auto_controls();
}

ControlPanel::~ControlPanel() { inner_.reset(); }

void ControlPanel::read_pictures() {
  // The template's pictures win over the panel's own; the focus picture falls back to
  // whichever background is shown.
  const WString& template_name = inner_->skin_form_name();
  Properties* skin = template_name.empty() ? nullptr : inner_->properties();
  background_ = get_picture(u"Background", Picture());
  if (skin) background_ = skin->get_form_picture(template_name, u"Background", background_);
  background_focus_ = get_picture(u"BackgroundFocus", background_);
  if (skin) background_focus_ = skin->get_form_picture(template_name, u"BackgroundFocus", background_focus_);
}

void ControlPanel::load_properties() {
  Control::load_properties();
  inner_->set_skin_form_name(get_untranslated_string(u"FormTemplate", u""));
  inner_->refresh();
  read_pictures();
  inner_->on_size(position(), size());
}

ControlContainer* ControlPanel::inner_container() { return inner_.get(); }

ControlContainer& ControlPanel::inner() { return *inner_; }

int ControlPanel::on_focus_request(Control*) {
  take_focus();
  return 0;
}

void ControlPanel::set_rect(platform::Point position, platform::Size size) {
  Control::set_rect(position, size);
  if (inner_) inner_->on_size(position, size);
}

platform::Size ControlPanel::preferred_size() const {
  const platform::Size required = inner_ ? inner_->required_size() : platform::Size{};
  return {std::max(design_size().width, required.width), std::max(design_size().height, required.height)};
}

void ControlPanel::paint(Surface& surface, const platform::Rect& clip) {
  (has_focus() ? background_focus_ : background_).draw(surface, position(), size());
  inner_->paint(surface, clip);
  Control::paint(surface, clip);
}

bool ControlPanel::hit_test(platform::Point point) const {
  if (inner_->control_at(point)) return true;
  return rect().contains(point) && !background_.is_transparent_at(position(), size(), point);
}

bool ControlPanel::gestures(platform::Point point) const {
  const Control* child = inner_->control_at(point);
  return child && child->gestures(point);
}

void ControlPanel::on_pointer_move(platform::Point p) { inner_->on_pointer_move(p); }
void ControlPanel::on_pointer_leave(Control*) { inner_->on_pointer_leave(); }
void ControlPanel::on_left_down(platform::Point p, bool d) { inner_->on_left_down(p, d); }
void ControlPanel::on_left_up(platform::Point p, bool d) { inner_->on_left_up(p, d); }
void ControlPanel::on_right_down(platform::Point p, bool d) { inner_->on_right_down(p, d); }
void ControlPanel::on_right_up(platform::Point p, bool d) { inner_->on_right_up(p, d); }
void ControlPanel::on_middle_down(platform::Point p, bool d) { inner_->on_middle_down(p, d); }
void ControlPanel::on_middle_up(platform::Point p, bool d) { inner_->on_middle_up(p, d); }
void ControlPanel::on_wheel(platform::Point p, int amount) { inner_->on_wheel(p, amount); }
bool ControlPanel::on_text(WStringView text) { return inner_->on_text(text); }
bool ControlPanel::on_key_down(Key key) { return inner_->on_key_down(key); }
bool ControlPanel::on_key_up(Key key) { return inner_->on_key_up(key); }

void ControlPanel::on_focus_in() {
  repaint();
  inner_->set_active(true);
}

void ControlPanel::on_focus_out() {
  inner_->set_active(false);
  repaint();
}

void ControlPanel::on_window_timer(WindowTimerId id) {
  Control::on_window_timer(id);
  inner_->on_window_timer(id);
}

}  // namespace cadenzo
