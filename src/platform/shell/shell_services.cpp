/*
 * Implements the shell services the program calls directly: a mutex-guarded map of each window's
 * stated input panel preference, keyed by handle value, and thin wrappers that hand the rest to
 * the current DeviceShell, answering false, 0 or nullopt when there is none.
 */
#include "platform/shell/shell_services.h"

#include <map>
#include <mutex>

#include "platform/shell/device_shell.h"
#include "platform/shell/menu.h"
#include "platform/window/focus.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {
std::mutex panel_mutex;  // guards preferences
std::map<std::int64_t, int> preferences;
}  // namespace

bool set_input_panel_preference(WindowHandle window, int state) {
  // Only 0 or 1 for a live window is recorded; anything else returns false and leaves the map
  // alone.
  if (!is_window(window) || (state != input_panel::up && state != input_panel::down)) return false;
  std::lock_guard lock(panel_mutex);
  // A later call replaces the earlier preference.
  preferences[window.value] = state;
  return true;
}

std::optional<int> input_panel_preference(WindowHandle window) {
  std::lock_guard lock(panel_mutex);
  auto it = preferences.find(window.value);
  if (it == preferences.end()) return std::nullopt;
  return it->second;
}

std::optional<InputPanelInfo> input_panel_info() {
  DeviceShell* shell = DeviceShell::current();
  if (!shell) return std::nullopt;
  InputPanelInfo info;
  const Rect screen = shell->screen_rect();
  // The visible desktop runs the full screen width between the top bar's bottom and the bottom
  // bar's top; shown stays false.
  info.visible_desktop = {screen.left, shell->top_bar().bottom, screen.right, shell->bottom_bar().top};
  return info;
}

bool recognize_tap_and_hold(WindowHandle window, Point client_point) {
  DeviceShell* shell = DeviceShell::current();
  return shell && is_window(window) && shell->hold_recognized(window, client_point);
}

bool send_back_to_focus_window(std::uint32_t message, WParam, LParam lparam) {
  const WindowHandle focus = focus_window();
  if (!focus || message != msg::hot_key) return false;
  // Bit 0x1000 of the low word marks a release; the high word and wparam are not read.
  const bool release = low_word(static_cast<std::uintptr_t>(lparam)) & 0x1000;
  // Posts Backspace with the same lparam values DeviceShell::key uses for its key messages.
  return post_input_message(focus, release ? msg::key_up : msg::key_down, vk::back,
                            release ? static_cast<LParam>(0xC0000001u) : 1);
}

void navigate_back() {
  if (DeviceShell* shell = DeviceShell::current()) shell->leave_to_home();
}

int track_popup_menu(MenuHandle menu, std::uint32_t flags, Point screen_point, WindowHandle owner) {
  DeviceShell* shell = DeviceShell::current();
  if (!shell || !is_menu(menu)) return 0;
  return shell->track_popup(menu, flags, screen_point, owner);
}

}  // namespace cadenzo::platform
