#pragma once
// How the shell's models (menu bars, the done button, message boxes...) tell the
// device screen that what it shows has changed. Safe from any thread.
#include <functional>

namespace cadenzo::platform {

void notify_shell_changed();
void set_shell_changed_listener(std::function<void()> listener);

}  // namespace cadenzo::platform
