#pragma once
// MenuManagerImplPocket: the menu bar of a Pocket PC form. With soft keys (a newer
// shell) the bar has two keys built from the form's menu items like a Smartphone's;
// without, every item is a button of a classic bar, a submenu item a drop-down. The
// bar is made from one of the program's templates the first time it is needed and
// rebuilt whenever the form's items change; commands come back through the command
// table, whose first 100 ids are never used.
// Owned by the form's window; UI thread only.
#include <vector>

#include "controls/menus/menu_commands.h"
#include "platform/window/types.h"

namespace cadenzo {

class MenuManagerImplPocket : public MenuManager {
 public:
  explicit MenuManagerImplPocket(bool soft_keys);
  // Destroys the bar and gives its template id back.
  ~MenuManagerImplPocket() override;

  void on_menu_command(Form& form, std::uint32_t command_id) override;
  void on_init_popup(Form& form, platform::MenuHandle menu, std::uint32_t button_command) override;
  void on_back_key(Form&, std::uint32_t, bool) override {}
  void mark_dirty() override { dirty_ = true; }
  void rebuild(Form& form) override;
  void set_visible(Form& form, bool visible) override;
  std::optional<MenuPlacement> locate(Form& form, WStringView control_name) override;

  // The first command id of the table.
  static constexpr std::uint32_t first_command = 100;

  platform::WindowHandle bar() const { return bar_; }
  int toolbar_id() const { return toolbar_id_; }
  bool dirty() const { return dirty_; }
  const CommandTable& commands() const { return table_; }

 private:
  void build(Form& form);
  void clear();
  void add_button(const MenuItem& item, bool drop_down, bool last);
  // The item a drop-down button opens (built afresh).
  std::optional<MenuItem> drop_down_item(Form& form, std::uint32_t button_command);

  bool soft_keys_;
  bool dirty_ = false;
  platform::WindowHandle bar_;
  int toolbar_id_ = 0;  // 0 until one is taken
  CommandTable table_;
  std::size_t top_level_count_ = 0;
  int next_button_ = 0;
  std::vector<platform::MenuHandle> drop_downs_;  // the buttons' popups, made here
};

}  // namespace cadenzo
