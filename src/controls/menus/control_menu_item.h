#pragma once
// ControlMenuItem: a menu item a form makes in code (it reads nothing from the skin).
// Its name is the item's id, the command it delivers and the language key of its text;
// its position text places it (see soft_key_menus.h; on a classic bar any other text
// makes it a button of its own). A submenu item's children come from its form's
// controller (on_fill_menu) whenever the menu is opened. Choosing the item reaches the
// controller as on_command with the item's name, the item as sender.
//
//   form.make<ControlMenuMainImpl>();                               // the form has a bar
//   form.make<ControlMenuItem>(u"menuExit", u":)", u"");            // right soft key
//   form.make<ControlMenuItem>(u"menuTools", u":)", u"#smartphone_menu#", true);
//
// The item shows in the form's menus while it is visible. UI thread only.
#include "skin/control.h"
#include "skin/menu_model.h"

namespace cadenzo {

class ControlMenuItem : public Control, public MenuItemProvider {
 public:
  // `text` (when not empty) is shown while the language has no text for `name`; forms
  // pass ":)" so that a missing translation shows.
  ControlMenuItem(ControlContainer& owner, WStringView name, WStringView text, WStringView position,
                  bool submenu = false);
  ~ControlMenuItem() override;

  // MenuItemProvider
  void describe(MenuItem& item) const override;
  bool has_submenu() const override { return submenu_; }
  WString menu_position() const override { return position_.empty() ? name() : position_; }
  int order() const override { return z_order(); }

  bool wants_focus() const override { return false; }
  bool hit_test(platform::Point) const override { return false; }
  bool is_drawn() const override { return false; }
  WString shown_text() const override { return text_; }
  bool is_checked() const override { return checked_; }
  void on_visibility_changed(bool visible) override;
  void on_enabled_changed(bool enabled) override;
  // Translates the text again (after a language change).
  void load_properties() override;

  const WString& text() const { return text_; }
  void set_checked(bool checked);
  void set_separator_after(bool separator);
  void set_image_id(int image_id);

 private:
  void translate_text();
  void list(bool listed);

  WString given_text_;
  WString text_;
  WString position_;
  bool submenu_;
  bool checked_ = false;
  bool separator_after_ = false;
  int image_id_ = -1;
  bool listed_ = false;
};

}  // namespace cadenzo
