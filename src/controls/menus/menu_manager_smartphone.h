#pragma once
// MenuManagerImplSmartphone: the shell's standard two-soft-key bar. Each key shows the
// caption of its menu (see soft_key_menus.h); pressing it chooses its only entry at
// once or opens a popup of its entries above the key. The bar hands the Back key to
// the program: in a native edit box Back deletes a character; otherwise the form hears
// Esc and Backspace, and when a form without a parent took neither, releasing Back
// leaves the program's screen (the shell's back navigation).
// Owned by the form's window; UI thread only.
#include "platform/window/types.h"
#include "skin/menu_model.h"

namespace cadenzo {

class MenuManagerImplSmartphone : public MenuManager {
 public:
  MenuManagerImplSmartphone() = default;
  ~MenuManagerImplSmartphone() override;

  void on_menu_command(Form& form, std::uint32_t command_id) override;
  void on_init_popup(Form&, platform::MenuHandle, std::uint32_t) override {}
  void on_back_key(Form& form, std::uint32_t virtual_key, bool released) override;
  void mark_dirty() override { dirty_ = true; }
  void rebuild(Form& form) override;
  void set_visible(Form& form, bool visible) override;
  std::optional<MenuPlacement> locate(Form& form, WStringView control_name) override;

  platform::WindowHandle bar() const { return bar_; }
  bool dirty() const { return dirty_; }
  bool want_to_go_back() const { return want_to_go_back_; }

 private:
  void build(Form& form);

  platform::WindowHandle bar_;
  bool dirty_ = false;
  bool want_to_go_back_ = false;
};

}  // namespace cadenzo
