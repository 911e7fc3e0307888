#pragma once
// The native single-line edit window (class "edit"), as the Smartphone offers it: a
// child window that edits its window text with the keys, the stylus and typed
// characters, keeps a selection, and tells its parent of every change with a command
// message (edit_notify::change in the high word of wparam, the edit in lparam). Its
// input mode is recorded. UI thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window/types.h"

namespace cadenzo::platform {

inline constexpr char16_t edit_class_name[] = u"edit";

// Registers the class (idempotent); the device shell does it at start.
void register_edit_window_class();

namespace edit_msg {
inline constexpr std::uint32_t get_selection = 0x00B0;  // returns start | end << 16
inline constexpr std::uint32_t set_selection = 0x00B1;  // wparam start, lparam end (-1: the end)
inline constexpr std::uint32_t set_read_only = 0x00CF;  // wparam: nonzero for read-only
inline constexpr std::uint32_t get_input_mode = 0x00DD;
inline constexpr std::uint32_t set_input_mode = 0x00DE;  // wparam: the mode
inline constexpr std::uint32_t set_text = 0x000C;        // lparam: const char16_t*, zero-terminated
}  // namespace edit_msg

namespace edit_notify {
inline constexpr std::uint32_t change = 0x0300;
}

namespace input_mode {
inline constexpr std::uint32_t numbers = 2;
inline constexpr std::uint32_t text = 3;
}  // namespace input_mode

struct EditSelection {
  int start = 0, end = 0;  // start may be after end; the caret is at end
};

// The state of an edit window, for the shell and for tests; nullopt for other windows.
std::optional<EditSelection> edit_selection(WindowHandle edit);
std::optional<std::uint32_t> edit_input_mode(WindowHandle edit);
bool edit_read_only(WindowHandle edit);

}  // namespace cadenzo::platform
