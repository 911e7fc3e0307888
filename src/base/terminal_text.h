#pragma once
// The platform's terminal_text (platform/system/terminal_text.h), by its name in the
// layers above: what cadenzo-cli and the program print of names from outside.
#include "platform/system/terminal_text.h"

namespace cadenzo {

using platform::terminal_text;

}  // namespace cadenzo
