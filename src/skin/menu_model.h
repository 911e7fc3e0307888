#pragma once
// The menu model a form shares with its menu manager: items that controls contribute
// (MenuItemProvider), and the manager that turns them into the shell's menu bar or
// soft keys. The form calls the manager at fixed points (its window's messages, its
// modal loop, changes of its providers); the managers themselves live with the
// controls and are chosen through the form hooks. UI thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/wide_string.h"
#include "platform/shell/menu.h"

namespace cadenzo {

class Control;
class Form;

struct MenuItem {
  std::vector<MenuItem> children;  // a submenu when not empty
  WString id;                      // the command text delivered when it is chosen
  Control* owner = nullptr;        // who receives that command; may be none
  WString text;
  WString shortcut;  // shown after a tab in popup menus
  bool enabled = true;
  bool separator_after = false;
  bool checked = false;
  int image_id = -1;  // an image of the classic bar's toolbar; -1 none

  // Child `position`; a position outside the children ends the process.
  MenuItem& child(std::size_t position);
  const MenuItem& child(std::size_t position) const;
};

class MenuItemProvider {
 public:
  virtual ~MenuItemProvider() = default;
  virtual void describe(MenuItem& item) const = 0;
  virtual bool has_submenu() const = 0;
  // Where the item goes: "#smartphone_ok#", "#smartphone_menu#", "#smartphone_tab#" or
  // anything else (an ordinary entry, or a top-level button on a classic bar).
  virtual WString menu_position() const = 0;
  // The form lists its providers by this, ascending.
  virtual int order() const = 0;
};

// Where a control's menu item is reached on the bar: the bar button (by its command)
// and, when that button opens a menu, the caption of the item's entry there.
struct MenuPlacement {
  std::uint32_t bar_command = 0;
  WString entry;  // empty: the button itself chooses the item
};

// One per form window, made with it.
class MenuManager {
 public:
  virtual ~MenuManager() = default;
  // Every command message of the form's window, after the form's own OK handling.
  virtual void on_menu_command(Form& form, std::uint32_t command_id) = 0;
  // A drop-down of the bar is about to open: `button_command` is its button's command.
  virtual void on_init_popup(Form& form, platform::MenuHandle menu, std::uint32_t button_command) = 0;
  // The Back key, when the bar hands it to the program.
  virtual void on_back_key(Form& form, std::uint32_t virtual_key, bool released) = 0;
  virtual void mark_dirty() = 0;
  // Brings the bar in line with the form's providers, when marked dirty.
  virtual void rebuild(Form& form) = 0;
  virtual void set_visible(Form& form, bool visible) = 0;
  // Where the item of the control called `control_name` stands on the form's bar (for
  // scripts); nothing when it is not there.
  virtual std::optional<MenuPlacement> locate(Form& form, WStringView control_name) {
    (void)form;
    (void)control_name;
    return std::nullopt;
  }
};

// Shows nothing and delivers nothing: the manager of forms built before the controls
// layer supplies the real ones.
class InertMenuManager : public MenuManager {
 public:
  void on_menu_command(Form&, std::uint32_t) override {}
  void on_init_popup(Form&, platform::MenuHandle, std::uint32_t) override {}
  void on_back_key(Form&, std::uint32_t, bool) override {}
  void mark_dirty() override {}
  void rebuild(Form&) override {}
  void set_visible(Form&, bool) override {}
};

}  // namespace cadenzo
