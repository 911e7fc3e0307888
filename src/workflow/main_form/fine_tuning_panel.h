#pragma once
// A fine-tuning panel ("panelExact") for one border, S = "Start" or "Finish": an inner
// panel "panelConfirm" with the hint "frmConfirm" + S, the done button "btnConfirm"
// and the repeating step buttons "btnLeft" + S and "btnRight" + S. While the panel
// has the focus, Left and Right hold the step buttons down for as long as the key is
// down (so they repeat) and Enter holds the done button; letting go completes the
// press as a tap would. UI thread only.
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "controls/control_panel.h"
#include "workflow/main_form/repeat_button.h"

namespace cadenzo {

class FineTuningPanel : public ControlPanel {
 public:
  // `border` is "Start" or "Finish".
  FineTuningPanel(ControlContainer& owner, WStringView border);

  bool on_key_down(Key key) override;
  bool on_key_up(Key key) override;

  RepeatButton& earlier() { return earlier_; }
  RepeatButton& later() { return later_; }
  ControlButton& confirm() { return confirm_; }
  ControlPanel& confirm_panel() { return confirm_panel_; }

 private:
  PressableControl* button_for(Key key);

  ControlPanel& confirm_panel_;
  ControlLabel& hint_;
  ControlButton& confirm_;
  RepeatButton& earlier_;
  RepeatButton& later_;
};

}  // namespace cadenzo
