#pragma once
// The controls a skin form builds by itself, by kind name: "Auto.Button" a button,
// "Auto.Frame" a label, "Auto.Picture" a picture, "Auto.Panel" a panel; any other kind
// builds nothing.
#include "skin/control.h"

namespace cadenzo {

// The new control (owned by `owner`), or null for an unknown kind.
Control* make_auto_control(WStringView kind, ControlContainer& owner, WStringView name);

}  // namespace cadenzo
