/*
 * Drives a Smartphone form's two standard soft keys. build makes the shell bar once and takes over
 * the Back key; rebuild sets each key's text from build_soft_key_menu. on_menu_command either
 * delivers a key's single command or shows its items as a popup above the key. on_back_key hands
 * Back to a focused edit box, otherwise turns it into Esc and Backspace for the form, and
 * navigates back only when neither key was handled in a form without a parent.
 */
#include "controls/menus/menu_manager_smartphone.h"

#include "base/log.h"
#include "controls/menus/menu_commands.h"
#include "controls/menus/show_popup.h"
#include "controls/menus/soft_key_menus.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/shell_services.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "skin/control.h"
#include "skin/form.h"
#include "skin/work_area.h"

namespace cadenzo {

namespace {

using platform::MenuBarButton;
using platform::WindowHandle;
namespace back_key = platform::back_key;
namespace button_state = platform::button_state;
namespace button_info = platform::button_info;
using platform::standard_left_key;
using platform::standard_right_key;

constexpr std::uint32_t back_virtual_key = 27;
// The same flags go in as both arguments of the back-key override: no default action, notify
// instead.
constexpr std::uint32_t back_override = back_key::no_default | back_key::notify;

// Class names are compared lowercased, so "Edit" and "CapEdit" both count.
bool is_edit_window(WindowHandle window) {
  const WString name = to_lower(platform::window_class_name(window));
  return name == u"edit" || name == u"capedit";
}

// Anything that is not the left key maps to the right; callers have already checked for the two
// keys.
SoftKey key_of(std::uint32_t command) { return command == standard_left_key ? SoftKey::left : SoftKey::right; }

}  // namespace

MenuManagerImplSmartphone::~MenuManagerImplSmartphone() {
  if (bar_) platform::destroy_window(bar_);
}

void MenuManagerImplSmartphone::build(Form& form) {
  // Same guard as the Pocket PC bar: build only when no live bar exists and the form window does.
  if ((bar_ && platform::is_window(bar_)) || !platform::is_window(form.window())) return;
  bar_ = platform::create_menu_bar({form.window(), platform::standard_soft_key_bar, 0});
  if (!bar_) {
    get_log() << "ERROR: SHCreateMenuBar failed\n";
    return;
  }
  MenuBarButton info;
  // Both keys start indeterminate until the first rebuild sets their text.
  info.state = button_state::indeterminate;
  for (std::uint32_t command : {standard_left_key, standard_right_key}) {
    info.command = command;
    platform::menu_bar_set_button_info(bar_, command, button_info::command | button_info::state | button_info::text,
                                       info);
  }
  // The override routes Back presses to on_back_key.
  platform::menu_bar_override_back_key(bar_, back_override, back_override);
}

void MenuManagerImplSmartphone::rebuild(Form& form) {
  // dirty_ is cleared first, so a failed bar waits for the next time the form is marked dirty.
  if (!dirty_) return;
  dirty_ = false;
  build(form);
  if (!bar_) return;
  // Only each menu's text is used here; both keys are enabled whatever their menus hold.
  const MenuItem left = build_soft_key_menu(form, SoftKey::left, u"#FakeIdSoft1#");
  const MenuItem right = build_soft_key_menu(form, SoftKey::right, u"#FakeIdSoft2#");
  MenuBarButton info;
  info.state = button_state::enabled;
  info.text = left.text;
  platform::menu_bar_set_button_info(bar_, standard_left_key, button_info::text | button_info::state, info);
  info.text = right.text;
  platform::menu_bar_set_button_info(bar_, standard_right_key, button_info::text | button_info::state, info);
}

void MenuManagerImplSmartphone::on_menu_command(Form& form, std::uint32_t command_id) {
  if (command_id != standard_left_key && command_id != standard_right_key) return;
  const SoftKey key = key_of(command_id);
  const MenuItem menu = build_soft_key_menu(form, key, u"#FakeId#");
  // A key with no children acts as one command, delivered only when it has an owner and is
  // enabled.
  if (menu.children.empty()) {
    if (menu.owner && menu.enabled) menu.owner->on_command(menu.owner, menu.id);
    return;
  }
  // Just above the soft keys, at the key's own edge.
  const platform::Rect work = current_work_area();
  // x is 0 for the left key or the work area's right edge for the right; y is one pixel below the
  // work area. The popup is bottom-aligned to that point.
  const platform::Point screen{key == SoftKey::left ? 0 : work.right, work.bottom + 1};
  const PopupChoice choice = show_popup(form, menu, platform::screen_to_client(form.window(), screen),
                                        key == SoftKey::left ? HorizontalAlignment::left : HorizontalAlignment::right,
                                        VerticalAlignment::bottom);
  // A choice is delivered only when it has an owner, a non-empty id, and the owner is still in the
  // form.
  if (choice.owner && !choice.id.empty() && form_holds_control(form, choice.owner)) {
    choice.owner->on_command(choice.owner, choice.id);
  }
}

void MenuManagerImplSmartphone::on_back_key(Form& form, std::uint32_t virtual_key, bool released) {
  if (virtual_key != back_virtual_key) return;
  // In an edit box, Back comes back as a hot-key message, with the key-up flag on release.
  if (is_edit_window(platform::focus_window())) {
    // The edit box deletes a character.
    platform::send_back_to_focus_window(
        platform::msg::hot_key, 0,
        platform::make_lparam(released ? back_key::key_up_flag : 0, static_cast<int>(back_virtual_key)));
    return;
  }
  // On release the form gets key-up for Esc, then Backspace, and the shell navigates back only if
  // the press asked for it.
  if (released) {
    form.on_key_up(Key::esc);
    form.on_key_up(Key::backspace);
    if (want_to_go_back_) {
      want_to_go_back_ = false;
      get_log() << "SHSendBackToFocusWindow\n";
      platform::navigate_back();
    }
    return;
  }
  // Both key-downs are sent even when Esc is handled. Going back is wanted only when neither is
  // handled and the form has no parent.
  const bool esc = form.on_key_down(Key::esc);
  const bool backspace = form.on_key_down(Key::backspace);
  if (!esc && !backspace && !form.parent()) {
    get_log() << "want_to_go_back = true\n";
    want_to_go_back_ = true;
  }
}

void MenuManagerImplSmartphone::set_visible(Form&, bool visible) {
  // Showing marks the keys dirty for the next rebuild.
  if (visible) dirty_ = true;
  if (bar_) platform::show_window(bar_, visible);
}

std::optional<MenuPlacement> MenuManagerImplSmartphone::locate(Form& form, WStringView control_name) {
  // The shared lookup searches the two standard key commands.
  return locate_on_soft_keys(form, control_name, standard_left_key, standard_right_key);
}

}  // namespace cadenzo
