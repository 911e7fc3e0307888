/*
 * Keeps menu bar templates by resource id and the state of each bar window, both under bar_mutex.
 * create_menu_bar copies a template, creates a pop-up window of the bar class, builds each
 * drop-down's popup menu from the template items and records the bar's state; the class procedure
 * erases that state when the window is destroyed. Changes go through change_bar. Each path here
 * that notifies the shell or sends messages does so only after releasing the lock.
 */
#include "platform/shell/menu_bar.h"

#include <map>
#include <mutex>

#include "platform/shell/shell_events.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {

constexpr char16_t bar_class[] = u"MenuBar";

// Per-bar state: the parent that receives commands, the buttons as shown, and the Back-key flags
// stored by menu_bar_override_back_key, both 0 until then.
struct BarState {
  WindowHandle parent;
  std::vector<MenuBarButton> buttons;
  std::uint32_t back_press = 0, back_release = 0;
};

// Guards templates and bars: the screen reads bars while painting, possibly from a
// thread other than the one changing them.
std::mutex bar_mutex;
std::map<int, MenuBarTemplate> templates;
// Keyed by the bar window's handle value; an entry lives from creation until the window's destroy
// message.
std::map<std::int64_t, BarState> bars;

BarState* find(WindowHandle bar) {
  auto it = bars.find(bar.value);
  return it == bars.end() ? nullptr : &it->second;
}

// Makes a submenu for each item with children; from depth 16 on, children are ignored and the item
// is appended as a plain command.
MenuHandle build_menu(const std::vector<MenuTemplateItem>& items, int depth = 0) {
  const MenuHandle menu = create_popup_menu();
  for (const auto& item : items) {
    if (!item.children.empty() && depth < 16) {
      const MenuHandle sub = build_menu(item.children, depth + 1);
      append_menu(menu, item.flags | menu_flags::popup, static_cast<std::uintptr_t>(sub.value), item.text);
    } else {
      append_menu(menu, item.flags, item.id, item.text);
    }
  }
  return menu;
}

MessageResult bar_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  if (id == msg::destroy) {
    {
      std::lock_guard lock(bar_mutex);
      bars.erase(window.value);
    }
    notify_shell_changed();
  }
  return default_window_procedure(window, id, wparam, lparam);
}

void register_defaults() {
  static std::once_flag once;
  // Runs once per process. It registers the bar class and the standard soft-key template;
  // try_emplace keeps any entry already present. Because each public template function calls this
  // first, a program's own template under the same id replaces the standard one.
  std::call_once(once, [] {
    register_window_class({bar_class, 0, bar_procedure});
    MenuBarTemplate standard;
    standard.buttons.push_back({standard_left_key, u"", button_state::enabled, button_style::auto_size, {}});
    standard.buttons.push_back({standard_right_key, u"", button_state::enabled, button_style::auto_size, {}});
    std::lock_guard lock(bar_mutex);
    templates.try_emplace(standard_soft_key_bar, std::move(standard));
  });
}

// Applies `change` to the bar's state under the lock. It notifies the shell only when the change
// reports success, after unlocking; an unknown bar gives false without calling it.
template <typename Change>
bool change_bar(WindowHandle bar, Change&& change) {
  bool done;
  {
    std::lock_guard lock(bar_mutex);
    auto* state = find(bar);
    done = state && change(*state);
  }
  if (done) notify_shell_changed();
  return done;
}

}  // namespace

void register_menu_bar_template(int id, MenuBarTemplate bar_template) {
  register_defaults();
  std::lock_guard lock(bar_mutex);
  templates[id] = std::move(bar_template);
}

bool has_menu_bar_template(int id) {
  register_defaults();
  std::lock_guard lock(bar_mutex);
  return templates.count(id) != 0;
}

WindowHandle create_menu_bar(const MenuBarCreation& creation) {
  register_defaults();
  MenuBarTemplate bar_template;
  {
    std::lock_guard lock(bar_mutex);
    auto it = templates.find(creation.template_id);
    if (it == templates.end()) return {};
    // The template is copied so that the bar is built without holding bar_mutex.
    bar_template = it->second;
  }
  if (!is_window(creation.parent)) return {};
  // A pop-up owned by the parent, with no area of its own: the screen draws it.
  // Made hidden and shown once it is known as a bar, so that nobody takes it for a
  // window of the program's.
  const WindowHandle bar = create_window({bar_class, u"", window_style::popup, creation.parent, Rect{}});
  if (!bar) return {};
  BarState state;
  state.parent = creation.parent;
  for (const auto& button : bar_template.buttons) {
    MenuBarButton b;
    b.command = button.command;
    b.text = button.text;
    b.state = button.state;
    b.style = button.style;
    // A drop-down button gets a menu even with no template items, so the parent can fill it on
    // init_menu_popup.
    if (!button.menu.empty() || (button.style & button_style::drop_down)) b.menu = build_menu(button.menu);
    state.buttons.push_back(std::move(b));
  }
  {
    std::lock_guard lock(bar_mutex);
    bars[bar.value] = std::move(state);
  }
  show_window(bar, true);
  notify_shell_changed();
  return bar;
}

bool is_menu_bar(WindowHandle window) {
  std::lock_guard lock(bar_mutex);
  return find(window) != nullptr;
}

WindowHandle menu_bar_of(WindowHandle parent) {
  std::vector<WindowHandle> candidates;
  {
    std::lock_guard lock(bar_mutex);
    for (auto& [value, state] : bars) {
      if (state.parent == parent) candidates.push_back(WindowHandle{value});
    }
  }
  // Candidates come in ascending handle order, so scanning from the end returns the visible bar
  // with the highest handle value; visibility is checked after the lock is released.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    if (is_window_visible(*it)) return *it;
  }
  return {};
}

int menu_bar_button_count(WindowHandle bar) {
  std::lock_guard lock(bar_mutex);
  auto* state = find(bar);
  return state ? static_cast<int>(state->buttons.size()) : -1;
}

bool menu_bar_delete_button(WindowHandle bar, int index) {
  return change_bar(bar, [&](BarState& state) {
    if (index < 0 || index >= static_cast<int>(state.buttons.size())) return false;
    state.buttons.erase(state.buttons.begin() + index);
    return true;
  });
}

bool menu_bar_insert_button(WindowHandle bar, int index, const MenuBarButton& button) {
  return change_bar(bar, [&](BarState& state) {
    // Out-of-range indexes append: with 2 buttons, 5 or -1 both insert at 2.
    const auto at = index < 0 || index > static_cast<int>(state.buttons.size()) ? state.buttons.size()
                                                                                : static_cast<std::size_t>(index);
    state.buttons.insert(state.buttons.begin() + static_cast<std::ptrdiff_t>(at), button);
    return true;
  });
}

std::optional<MenuBarButton> menu_bar_button(WindowHandle bar, int index) {
  std::lock_guard lock(bar_mutex);
  auto* state = find(bar);
  if (!state || index < 0 || index >= static_cast<int>(state->buttons.size())) return std::nullopt;
  return state->buttons[index];
}

int menu_bar_button_index(WindowHandle bar, std::uint32_t command) {
  std::lock_guard lock(bar_mutex);
  auto* state = find(bar);
  if (!state) return -1;
  for (std::size_t i = 0; i < state->buttons.size(); ++i) {
    if (state->buttons[i].command == command && !(state->buttons[i].style & button_style::separator)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool menu_bar_set_button_info(WindowHandle bar, std::uint32_t command, std::uint32_t fields,
                              const MenuBarButton& info) {
  return change_bar(bar, [&](BarState& state) {
    for (auto& b : state.buttons) {
      // Only the first non-separator button with the command is changed. With fields text|state,
      // for example, text and state are copied from `info` while image, style and command stay;
      // the popup menu is never touched.
      if (b.command != command || (b.style & button_style::separator)) continue;
      if (fields & button_info::image) b.image = info.image;
      if (fields & button_info::text) b.text = info.text;
      if (fields & button_info::state) b.state = info.state;
      if (fields & button_info::style) b.style = info.style;
      if (fields & button_info::command) b.command = info.command;
      return true;
    }
    return false;
  });
}

bool menu_bar_override_back_key(WindowHandle bar, std::uint32_t press_flags, std::uint32_t release_flags) {
  return change_bar(bar, [&](BarState& state) {
    state.back_press = press_flags;
    state.back_release = release_flags;
    return true;
  });
}

std::uint32_t menu_bar_back_key_flags(WindowHandle bar, bool release) {
  std::lock_guard lock(bar_mutex);
  auto* state = find(bar);
  return state ? (release ? state->back_release : state->back_press) : 0;
}

void press_menu_bar_button(WindowHandle bar, int index, Point anchor, std::uint32_t alignment) {
  WindowHandle parent;
  MenuBarButton button;
  {
    std::lock_guard lock(bar_mutex);
    auto* state = find(bar);
    if (!state || index < 0 || index >= static_cast<int>(state->buttons.size())) return;
    parent = state->parent;
    // The parent's handlers run inside send_message and may call back into these functions, hence
    // the copy taken under the lock.
    button = state->buttons[index];
  }
  // Hidden buttons, separators, disabled buttons and buttons of a disabled parent do nothing.
  if (!button.enabled() || !button.visible() || !is_window_enabled(parent)) return;
  if ((button.style & button_style::drop_down) && button.menu) {
    // The parent hears init_menu_popup with the menu handle in wparam and the button command in
    // lparam, and may fill or change the menu before it opens. If the menu is left empty, or its
    // handle is no longer a menu (count -1), nothing opens.
    send_message(parent, msg::init_menu_popup, static_cast<WParam>(button.menu.value),
                 static_cast<LParam>(button.command));
    if (menu_item_count(button.menu) <= 0) return;
    // Return_command makes tracking hand back the chosen id, so the command is sent here to the
    // parent; 0 means dismissed and sends nothing.
    const int chosen = track_popup_menu(button.menu, alignment | track_flags::return_command, anchor, parent);
    if (chosen) send_message(parent, msg::command, static_cast<WParam>(chosen), 0);
    return;
  }
  // Plain buttons, and drop-downs without a menu, send their own command with lparam 0.
  send_message(parent, msg::command, button.command, 0);
}

}  // namespace cadenzo::platform
