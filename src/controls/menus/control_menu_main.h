#pragma once
// ControlMenuMainImpl: the control that gives a form its menu bar (or soft keys). A
// form makes it in code under the skin name "MenuMain"; while it lives, the form's
// menu manager rebuilds the bar from the form's menu items. A form has at most one.
// It never takes the focus and draws nothing. UI thread only.
#include "skin/control.h"

namespace cadenzo {

class ControlMenuMainImpl : public Control {
 public:
  // Registers with the owner's form (a second one ends the process).
  explicit ControlMenuMainImpl(ControlContainer& owner, WStringView name = u"MenuMain");
  ~ControlMenuMainImpl() override;

  bool wants_focus() const override { return false; }
  bool hit_test(platform::Point) const override { return false; }
  bool is_drawn() const override { return false; }
};

}  // namespace cadenzo
