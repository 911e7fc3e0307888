/*
 * Builds a control inside the given container from a skin kind name, matched exactly. It returns a
 * pointer to the container-owned control, or null for any other kind.
 */
#include "controls/auto_controls.h"

#include "controls/control_button.h"
#include "controls/control_label.h"
#include "controls/control_panel.h"
#include "controls/control_picture.h"
#include "skin/control_container.h"

namespace cadenzo {

Control* make_auto_control(WStringView kind, ControlContainer& owner, WStringView name) {
  if (kind == u"Auto.Button") return &owner.make<ControlButton>(name);
  if (kind == u"Auto.Frame") return &owner.make<ControlLabel>(name);
  if (kind == u"Auto.Picture") return &owner.make<ControlPicture>(name);
  if (kind == u"Auto.Panel") return &owner.make<ControlPanel>(name);
  return nullptr;
}

}  // namespace cadenzo
