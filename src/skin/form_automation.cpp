/*
 * Answers script queries about the interface. Control lookups search the innermost modal form,
 * recursing into the inner containers of drawn controls, and report positions by converting the
 * control's client rectangle to the screen. Menu queries read the current device shell's open
 * popup and its menu bar. Song position and settledness come from callbacks that other code
 * installs in file-scope function objects.
 */
#include "skin/form_automation.h"

#include "platform/shell/device_shell.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/popup_menu_view.h"
#include "platform/window/geometry.h"
#include "skin/form.h"
#include "skin/form_impl.h"

namespace cadenzo {

namespace {

SongPositionQuery song_position_query;  // UI thread only
SettledQuery settled_query;             // likewise

// The first drawn control called `name`, in list order, looking inside containers.
Control* find_drawn(ControlContainer& container, std::u16string_view name) {
  // Depth first in list order: a match inside an earlier container beats a later sibling, and an
  // undrawn control hides its whole subtree.
  for (Control* control : container.controls()) {
    if (!control->is_drawn()) continue;
    if (control->name() == name) return control;
    if (ControlContainer* inner = control->inner_container()) {
      if (Control* found = find_drawn(*inner, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::u16string FormAutomation::modal_form_name() {
  const Form* form = Form::current_modal();
  return form ? form->skin_form_name() : std::u16string();
}

std::optional<platform::ControlSnapshot> FormAutomation::find_control(std::u16string_view name) {
  Form* form = Form::current_modal();
  if (!form) return std::nullopt;
  const Control* control = find_drawn(*form, name);
  if (!control) return std::nullopt;
  platform::ControlSnapshot snapshot;
  const platform::Rect r = control->rect();
  // The rectangle is relative to the form's client area; only its top-left corner is converted and
  // the size is kept.
  const platform::Point origin = platform::client_to_screen(form->window(), {r.left, r.top});
  snapshot.screen_rect = platform::Rect::from(origin, {r.width(), r.height()});
  snapshot.enabled = control->is_enabled();
  snapshot.focused = control->has_focus();
  snapshot.checked = control->is_checked();
  snapshot.text = control->shown_text();
  return snapshot;
}

std::optional<std::vector<platform::MenuEntrySnapshot>> FormAutomation::open_menu() {
  const platform::DeviceShell* shell = platform::DeviceShell::current();
  const platform::PopupMenuView* popup = shell ? shell->open_popup() : nullptr;
  // Only the deepest open level, the last, is reported.
  if (!popup || popup->levels().empty()) return std::nullopt;
  const platform::PopupLayout& level = popup->levels().back();
  std::vector<platform::MenuEntrySnapshot> entries;
  for (std::size_t i = 0; i < level.items.size(); ++i) {
    const platform::ShellMenuItem& item = level.items[i];
    if (item.separator()) continue;
    // Separators are skipped and text from a tab on is cut, so "Open\tX" reports "Open".
    entries.push_back({item.text.substr(0, item.text.find(u'\t')), level.item_rects[i], item.enabled(), item.checked(),
                       static_cast<bool>(item.submenu)});
  }
  return entries;
}

std::vector<platform::BarKeySnapshot> FormAutomation::menu_bar_keys() {
  std::vector<platform::BarKeySnapshot> keys;
  const platform::DeviceShell* shell = platform::DeviceShell::current();
  if (!shell) return keys;
  const platform::MenuBarLayout layout = shell->menu_bar_layout();
  const platform::WindowHandle bar = platform::menu_bar_of(shell->bar_owner());
  for (const platform::MenuBarKey& key : layout.keys) {
    const auto button = platform::menu_bar_button(bar, key.button);
    // A bar key without a matching button reports command 0.
    keys.push_back({key.text, key.rect, key.enabled, button ? button->command : 0});
  }
  return keys;
}

std::optional<platform::MenuPlacementSnapshot> FormAutomation::menu_placement(std::u16string_view name) {
  Form* form = Form::current_modal();
  // Nothing without a modal form that has a main menu.
  if (!form || !form->menu_main()) return std::nullopt;
  const auto placement = form->impl().menu_manager().locate(*form, name);
  if (!placement) return std::nullopt;
  return platform::MenuPlacementSnapshot{placement->bar_command, placement->entry};
}

std::optional<double> FormAutomation::song_position() {
  // With no query installed, no song is playing.
  return song_position_query ? song_position_query() : std::nullopt;
}

void set_song_position_query(SongPositionQuery query) { song_position_query = std::move(query); }

// With no query installed, every form has settled.
bool FormAutomation::settled() { return !settled_query || settled_query(); }

void set_settled_query(SettledQuery query) { settled_query = std::move(query); }

void install_form_automation() {
  // A function-local static, so repeated calls install the same object.
  static FormAutomation automation;
  platform::set_automation(&automation);
}

}  // namespace cadenzo
