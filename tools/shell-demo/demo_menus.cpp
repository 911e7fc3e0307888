/*
 * Registers the demonstration's two menu bar templates and carries out its commands.
 * register_demo_templates must run before create_demo_bar, which picks one of the two template ids
 * by device kind; both bars open the same drop-down items. run_demo_command handles the command
 * ids from bars, menus and keys, and returns false for any other id so the caller can pass it on.
 */
#include "demo_menus.h"

#include <cstdio>
#include <string>

#include "platform/shell/device_shell.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/message_box.h"
#include "platform/system/device_profile.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::shell_demo {

using namespace platform;

namespace {

// State of the popup's "Checked item", kept across popups and flipped each time that item is
// chosen.
bool checked = true;

// The "Windows" submenu; each item raises the windows whose caption matches.
std::vector<MenuTemplateItem> window_items() {
  return {{u"Main window", command::show_main, 0, {}},
          {u"Notes", command::show_notes, 0, {}},
          {u"Palette", command::show_palette, 0, {}}};
}

// The entry with id 0 and items of its own is the submenu; the empty entry with the separator flag
// has no id.
std::vector<MenuTemplateItem> menu_items() {
  return {{u"Popup menu\tP", command::popup, 0, {}}, {u"Question\tQ", command::question, 0, {}},
          {u"Windows", 0, 0, window_items()},        {u"", 0, menu_flags::separator, {}},
          {u"About", command::about, 0, {}},         {u"Exit", command::exit, 0, {}}};
}

// Raises every top-level window with exactly this caption; if none matches, nothing happens.
void bring_forward(std::u16string_view caption) {
  for (auto window : top_level_windows()) {
    if (window_caption(window) == caption) set_foreground_window(window);
  }
}

}  // namespace

void register_demo_templates() {
  // Classic layout: the drop-down "Menu" first, then plain Popup and About buttons.
  MenuBarTemplate classic;
  classic.buttons.push_back(
      {0, u"&Menu", button_state::enabled, button_style::drop_down | button_style::auto_size, menu_items()});
  classic.buttons.push_back({command::popup, u"Popup", button_state::enabled, button_style::auto_size, {}});
  classic.buttons.push_back({command::about, u"About", button_state::enabled, button_style::auto_size, {}});
  register_menu_bar_template(classic_bar, classic);

  // Soft-key layout: only two buttons, Popup first, then the drop-down "Menu".
  MenuBarTemplate soft;
  soft.buttons.push_back({command::popup, u"Popup", button_state::enabled, button_style::auto_size, {}});
  soft.buttons.push_back(
      {0, u"Menu", button_state::enabled, button_style::drop_down | button_style::auto_size, menu_items()});
  register_menu_bar_template(soft_key_bar, soft);
}

WindowHandle create_demo_bar(WindowHandle window) {
  // Only the pocket_pc kind gets the classic bar; every other kind gets soft keys.
  const bool classic = device_profile().kind == DeviceKind::pocket_pc;
  return create_menu_bar({window, classic ? classic_bar : soft_key_bar, 0});
}

bool run_demo_command(WindowHandle window, std::uint32_t id) {
  switch (id) {
    case command::popup: {
      // Both menus are built anew on each call; the submenu is attached to "More" by passing its
      // handle as the item's id.
      const MenuHandle menu = create_popup_menu();
      const MenuHandle more = create_popup_menu();
      append_menu(more, 0, command::popup_first + 10, u"Deeper one");
      append_menu(more, 0, command::popup_first + 11, u"Deeper two");
      append_menu(menu, 0, command::popup_first, u"First\tCtrl+1");
      append_menu(menu, checked ? menu_flags::checked : 0, command::check, u"Checked item");
      append_menu(menu, menu_flags::grayed, command::disabled, u"Disabled item");
      append_menu(menu, menu_flags::separator, 0);
      append_menu(menu, menu_flags::popup, static_cast<std::uintptr_t>(more.value), u"More");
      DeviceShell* shell = DeviceShell::current();
      const Rect screen = shell ? shell->screen_rect() : Rect{};
      // Centred on the shell screen's middle; the chosen id is returned here and printed, and only
      // the check item changes state.
      const int chosen =
          track_popup_menu(menu, track_flags::centre | track_flags::vertical_centre | track_flags::return_command,
                           {screen.width() / 2, screen.height() / 2}, window);
      destroy_menu(menu);
      // Choosing anything else, or nothing, leaves the check mark as it was.
      if (chosen == static_cast<int>(command::check)) checked = !checked;
      // Flushed at once, so a script or test reading standard output sees the line while the
      // program runs.
      std::printf("popup chose %d\n", chosen);
      std::fflush(stdout);
      return true;
    }
    case command::question: {
      const int answer = message_box(window, u"Do you like this shell? It draws its own message boxes.", u"Question",
                                     message_box_style::yes_no | message_box_style::icon_exclamation);
      std::printf("question answered %d\n", answer);
      std::fflush(stdout);
      return true;
    }
    case command::about:
      message_box(window, u"The device shell of Cadenzo, alone.", u"About", message_box_style::ok);
      return true;
    case command::show_main: bring_forward(u"Shell demo"); return true;
    case command::show_notes: bring_forward(u"Notes"); return true;
    case command::show_palette: bring_forward(u"Palette"); return true;
    // Posting quit ends the caller's message loop.
    case command::exit: post_quit_message(0); return true;
    // False tells the caller this id is not a demonstration command.
    default: return false;
  }
}

}  // namespace cadenzo::shell_demo
