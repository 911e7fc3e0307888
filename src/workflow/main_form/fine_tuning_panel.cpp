/*
 * Builds the fine-tuning panel for one border and maps keys to its buttons. The constructor makes
 * the inner confirm panel and, inside it, the hint, the done button and two repeating step buttons
 * whose names end in the border's name. Key down presses the mapped button through the form if the
 * button is visible and enabled; key up releases it. Both handlers claim Left, Right and Enter
 * even when no press happened, so those keys never reach the base panel.
 */
#include "workflow/main_form/fine_tuning_panel.h"

namespace cadenzo {

namespace {

// The fine-tuning buttons repeat every step after the first half second.
constexpr double first_delay = 0.5;
constexpr double repeat_interval = 0.1;

}  // namespace

FineTuningPanel::FineTuningPanel(ControlContainer& owner, WStringView border)
    : ControlPanel(owner, u"panelExact"),
      confirm_panel_(inner().make<ControlPanel>(u"panelConfirm")),
      hint_(confirm_panel_.inner().make<ControlLabel>(u"frmConfirm" + WString(border))),
      confirm_(confirm_panel_.inner().make<ControlButton>(u"btnConfirm")),
      earlier_(confirm_panel_.inner().make<RepeatButton>(u"btnLeft" + WString(border))),
      later_(confirm_panel_.inner().make<RepeatButton>(u"btnRight" + WString(border))) {
  // Both step buttons share the same timing: the first repeat comes after 0.5 s, then one every
  // 0.1 s.
  earlier_.set_timing(first_delay, repeat_interval, 0);
  later_.set_timing(first_delay, repeat_interval, 0);
}

PressableControl* FineTuningPanel::button_for(Key key) {
  switch (key) {
    case Key::left: return &earlier_;
    case Key::right: return &later_;
    case Key::enter: return &confirm_;
    default: return nullptr;
  }
}

bool FineTuningPanel::on_key_down(Key key) {
  PressableControl* button = button_for(key);
  if (!button) return ControlPanel::on_key_down(key);
  if (button->is_visible() && button->is_enabled()) button->set_pressed_by_form(true);
  return true;
}

bool FineTuningPanel::on_key_up(Key key) {
  PressableControl* button = button_for(key);
  if (!button) return ControlPanel::on_key_up(key);
  button->set_pressed_by_form(false);
  return true;
}

}  // namespace cadenzo
