#include "skin/form_automation.h"

#include "platform/window/geometry.h"
#include "skin/form.h"

namespace cadenzo {

namespace {

// The first drawn control called `name`, in list order, looking inside containers.
Control* find_drawn(ControlContainer& container, std::u16string_view name) {
  for (Control* control : container.controls()) {
    if (!control->is_drawn()) continue;
    if (control->name() == name) return control;
    if (ControlContainer* inner = control->inner_container()) {
      if (Control* found = find_drawn(*inner, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::u16string FormAutomation::modal_form_name() {
  const Form* form = Form::current_modal();
  return form ? form->skin_form_name() : std::u16string();
}

std::optional<platform::ControlSnapshot> FormAutomation::find_control(std::u16string_view name) {
  Form* form = Form::current_modal();
  if (!form) return std::nullopt;
  const Control* control = find_drawn(*form, name);
  if (!control) return std::nullopt;
  platform::ControlSnapshot snapshot;
  const platform::Rect r = control->rect();
  const platform::Point origin = platform::client_to_screen(form->window(), {r.left, r.top});
  snapshot.screen_rect = platform::Rect::from(origin, {r.width(), r.height()});
  snapshot.enabled = control->is_enabled();
  snapshot.focused = control->has_focus();
  snapshot.checked = control->is_checked();
  snapshot.text = control->shown_text();
  return snapshot;
}

void install_form_automation() {
  static FormAutomation automation;
  platform::set_automation(&automation);
}

}  // namespace cadenzo
