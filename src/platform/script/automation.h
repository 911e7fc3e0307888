#pragma once
// What scripts may ask the program about its forms, so that steps name controls by
// their skin names instead of pixel positions. The program's form layer implements it
// and installs it at start-up (nothing here knows forms). Every call runs on the UI
// thread; the script runner gets there through the display.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/types.h"

namespace cadenzo::platform {

struct ControlSnapshot {
  Rect screen_rect;  // where the control is on the screen
  bool enabled = false;
  bool focused = false;
  bool checked = false;
  std::u16string text;  // what it shows: a label's text, a button's caption, an edit's content
};

// An entry of the open popup menu (its innermost open level).
struct MenuEntrySnapshot {
  std::u16string caption;  // the text before any tab (the shortcut)
  Rect screen_rect;
  bool enabled = false;
  bool checked = false;
  bool submenu = false;
};

// A key of the menu bar at the bottom: a soft key or a classic bar's button.
struct BarKeySnapshot {
  std::u16string caption;
  Rect screen_rect;
  bool enabled = false;
  std::uint32_t command = 0;  // what the bar's button sends
};

// Where a control that is not drawn stands instead: on the bar key that sends
// `bar_command`, and, unless `entry` is empty, as that entry of the key's menu.
struct MenuPlacementSnapshot {
  std::uint32_t bar_command = 0;
  std::u16string entry;
};

class Automation {
 public:
  virtual ~Automation() = default;
  // The skin name of the innermost modal form; empty when no form runs modally.
  virtual std::u16string modal_form_name() = 0;
  // The first visible control of that name in the innermost modal form, looking inside
  // panels; nothing when none is visible.
  virtual std::optional<ControlSnapshot> find_control(std::u16string_view name) = 0;
  // The open popup menu's entries; nothing when no popup menu is open.
  virtual std::optional<std::vector<MenuEntrySnapshot>> open_menu() = 0;
  // The keys of the menu bar shown at the bottom of the screen.
  virtual std::vector<BarKeySnapshot> menu_bar_keys() = 0;
  // Where the innermost modal form shows the control called `name` as a menu item;
  // nothing when it does not.
  virtual std::optional<MenuPlacementSnapshot> menu_placement(std::u16string_view name) = 0;
  // Where the song being heard is, in seconds from its start; nothing when none plays.
  virtual std::optional<double> song_position() = 0;
  // False while the innermost modal form still ignores presses as the rest of a slip
  // (a double click or a second Enter meant for what it showed a moment ago).
  virtual bool settled() { return true; }
};

// UI thread. Null removes it.
void set_automation(Automation* automation);
Automation* automation();

}  // namespace cadenzo::platform
