/*
 * Builds the panel's inner container from its FormTemplate skin form and keeps it laid out in the
 * panel's rectangle. The panel hears its children's notifications as their controller and paints
 * its background under them. The constructor and load_properties follow the same order: template
 * name, refresh, pictures, layout.
 */
#include "controls/control_panel.h"

#include <algorithm>

#include "skin/properties.h"

namespace cadenzo {

ControlPanel::ControlPanel(ControlContainer& owner, WStringView name, ControlMode mode, Properties* properties)
    : ControlHost(owner, name, mode, this, properties) {
  // The template's design size and automatic controls.
  inner().set_skin_form_name(get_untranslated_string(u"FormTemplate", u""));
  inner().refresh();
  read_pictures();
  inner().on_size(position(), size());
}

void ControlPanel::read_pictures() {
  // The template's pictures win over the panel's own; the focus picture falls back to
  // whichever background is shown.
  const WString& template_name = inner().skin_form_name();
  // No template means only the panel's own properties are read.
  Properties* skin = template_name.empty() ? nullptr : inner().properties();
  background_ = get_picture(u"Background", Picture());
  if (skin) background_ = skin->get_form_picture(template_name, u"Background", background_);
  // BackgroundFocus defaults to the background already chosen, template override included.
  background_focus_ = get_picture(u"BackgroundFocus", background_);
  if (skin) background_focus_ = skin->get_form_picture(template_name, u"BackgroundFocus", background_focus_);
}

void ControlPanel::load_properties() {
  ControlHost::load_properties();
  inner().set_skin_form_name(get_untranslated_string(u"FormTemplate", u""));
  inner().refresh();
  read_pictures();
  inner().on_size(position(), size());
}

int ControlPanel::on_focus_request(Control*) {
  take_focus();
  return 0;
}

void ControlPanel::set_rect(platform::Point position, platform::Size size) {
  ControlHost::set_rect(position, size);
  // inner() dereferences inner_ unchecked, so the pointer is tested first.
  if (inner_container()) inner().on_size(position, size);
}

platform::Size ControlPanel::preferred_size() const {
  const platform::Size required = inner().required_size();
  return {std::max(design_size().width, required.width), std::max(design_size().height, required.height)};
}

void ControlPanel::paint(Surface& surface, const platform::Rect& clip) {
  (has_focus() ? background_focus_ : background_).draw(surface, position(), size());
  ControlHost::paint(surface, clip);
}

bool ControlPanel::hit_test(platform::Point point) const {
  // A child under the point counts as a hit; otherwise transparent parts of the background let the
  // pointer through.
  if (inner().control_at(point)) return true;
  return rect().contains(point) && !background_.is_transparent_at(position(), size(), point);
}

}  // namespace cadenzo
