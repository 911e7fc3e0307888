#include "controls/auto_controls.h"

#include "controls/control_button.h"
#include "skin/control_container.h"

namespace cadenzo {

Control* make_auto_control(WStringView kind, ControlContainer& owner, WStringView name) {
  if (kind == u"Auto.Button") return &owner.make<ControlButton>(name);
  return nullptr;
}

}  // namespace cadenzo
