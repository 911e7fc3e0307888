/*
 * A menu item control that draws nothing. It keeps its translated text, check mark, separator flag
 * and image id, and lists itself with its form as a menu provider while it is visible. Each setter
 * that changes a described value calls menus_changed, so the form's menu manager rebuilds.
 * describe copies these fields into a MenuItem whose owner is the item itself.
 */
#include "controls/menus/control_menu_item.h"

#include "skin/form.h"
#include "skin/properties.h"

namespace cadenzo {

ControlMenuItem::ControlMenuItem(ControlContainer& owner, WStringView name, WStringView text, WStringView position,
                                 bool submenu)
    : Control(owner, name, ControlMode::code_only),
      given_text_(text),
      text_(text),
      position_(position),
      submenu_(submenu) {
  translate_text();
  // An item made hidden is not listed; on_visibility_changed keeps the listing in step later.
  list(is_visible());
}

// Unlisting here keeps the form from holding a provider that no longer exists.
ControlMenuItem::~ControlMenuItem() { list(false); }

void ControlMenuItem::translate_text() {
  // The text the form gave stays the fallback: a language without this key shows it,
  // not the previous language's text.
  Properties* skin = owner().properties();
  // An empty given text skips translation, so text_ stays empty. Without properties, text_ keeps
  // its last value.
  if (!given_text_.empty() && skin) text_ = skin->translate(name(), given_text_);
}

void ControlMenuItem::list(bool listed) {
  // listed_ keeps the item from being added twice or removed when it was never added.
  if (listed == listed_) return;
  listed_ = listed;
  if (listed) {
    owner().form().add_menu_provider(*this);
  } else {
    owner().form().remove_menu_provider(*this);
  }
}

void ControlMenuItem::describe(MenuItem& item) const {
  item.id = name();
  item.text = text_;
  item.enabled = is_enabled();
  item.checked = checked_;
  item.separator_after = separator_after_;
  item.image_id = image_id_;
  // owner is non-const because commands are delivered back to this item, and describe itself is
  // const.
  item.owner = const_cast<ControlMenuItem*>(this);
}

void ControlMenuItem::on_visibility_changed(bool visible) { list(visible); }

// The enabled flag is part of describe, so the menus must rebuild.
void ControlMenuItem::on_enabled_changed(bool) { owner().form().menus_changed(); }

void ControlMenuItem::load_properties() {
  // The base loads first; the text is then translated again under the current language.
  Control::load_properties();
  translate_text();
  owner().form().menus_changed();
}

void ControlMenuItem::set_checked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  owner().form().menus_changed();
}

void ControlMenuItem::set_separator_after(bool separator) {
  if (separator == separator_after_) return;
  separator_after_ = separator;
  owner().form().menus_changed();
}

void ControlMenuItem::set_image_id(int image_id) {
  if (image_id == image_id_) return;
  image_id_ = image_id;
  owner().form().menus_changed();
}

}  // namespace cadenzo
