#include "platform/script/automation.h"

namespace cadenzo::platform {

namespace {
Automation* installed = nullptr;  // UI thread only
}  // namespace

void set_automation(Automation* automation) { installed = automation; }

Automation* automation() { return installed; }

}  // namespace cadenzo::platform
