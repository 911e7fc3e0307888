/*
 * Keeps a Pocket PC form's menu bar. mark_dirty and set_visible(true) set dirty_; rebuild makes
 * the bar once, clears it, and adds one button per soft key or per menu provider, each button's
 * command being its index in table_ from first_command on. on_init_popup fills a drop-down when it
 * opens, numbering its entries after the buttons. on_menu_command looks the id up and delivers it
 * only to an owner still in the form. The bar's template id comes from a pool on the first build
 * and goes back in the destructor.
 */
#include "controls/menus/menu_manager_pocket.h"

#include <algorithm>

#include "base/log.h"
#include "controls/menus/menu_bar_templates.h"
#include "controls/menus/soft_key_menus.h"
#include "controls/menus/toolbar_ids.h"
#include "platform/shell/menu_bar.h"
#include "platform/window/window.h"
#include "skin/control.h"
#include "skin/form.h"

namespace cadenzo {

namespace {

using platform::MenuBarButton;
using platform::MenuHandle;
namespace button_state = platform::button_state;
namespace button_style = platform::button_style;
namespace button_info = platform::button_info;

// The text-less drop-down style leaves out auto_size.
constexpr std::uint8_t drop_down_style = button_style::show_text | button_style::drop_down | button_style::auto_size;
constexpr std::uint8_t drop_down_style_no_text = button_style::show_text | button_style::drop_down;
// The soft-key menus' own ids; nothing is delivered for them.
constexpr WStringView soft_key_menu_id = u"#FakeId#";

// Removes every '&', so "&File" shows as "File" on a bar button.
WString without_ampersands(WStringView text) {
  WString out(text);
  std::erase(out, u'&');
  return out;
}

// Classic and soft-key bars draw ids from separate pools, matching their separate templates.
ToolbarIdPool& pool_for(bool soft_keys) { return soft_keys ? soft_key_toolbar_ids() : classic_toolbar_ids(); }

}  // namespace

MenuManagerImplPocket::MenuManagerImplPocket(bool soft_keys) : soft_keys_(soft_keys) {}

MenuManagerImplPocket::~MenuManagerImplPocket() {
  // The bar and every drop-down made here are destroyed before the template id is returned.
  if (bar_) platform::destroy_window(bar_);
  for (MenuHandle menu : drop_downs_) platform::destroy_menu(menu);
  if (toolbar_id_ != 0) {
    pool_for(soft_keys_).give_back(toolbar_id_);
    get_log() << "~MenuManagerImplPocket() returning id" << toolbar_id_ << "\n";
  }
}

void MenuManagerImplPocket::build(Form& form) {
  // A bar is made only when none is live and the form's window exists; a handle whose window has
  // gone leads to a new bar.
  if ((bar_ && platform::is_window(bar_)) || !platform::is_window(form.window())) return;
  // A bar that could not be made keeps its id: trying again takes no other.
  if (toolbar_id_ == 0) toolbar_id_ = pool_for(soft_keys_).take();
  get_log() << "MenuManagerImplPocket::build() creating " << toolbar_id_ << "\n";
  bar_ = platform::create_menu_bar({form.window(), toolbar_id_, 0});
  if (!bar_) {
    get_log() << "ERROR: SHCreateMenuBar failed\n";
    return;
  }
  if (soft_keys_) {
    get_log() << "MenuManagerImplPocket::build() creating softbuttons\n";
    MenuBarButton info;
    // Both template keys are set indeterminate with their template commands; info.text is left at
    // its default.
    info.state = button_state::indeterminate;
    for (std::uint32_t command : {soft_key_left_command, soft_key_right_command}) {
      info.command = command;
      platform::menu_bar_set_button_info(bar_, command, button_info::command | button_info::state | button_info::text,
                                         info);
    }
  } else {
    // The toolbar bitmaps are not among the program's resources: text-only buttons.
    get_log() << "MenuManagerImplPocket::build() loading bitmaps\n";
    // In classic mode no bitmap is loaded; clear removes the template's placeholder button at
    // once.
    get_log() << "ERROR: LoadBitmap failed\n";
    clear();
  }
}

void MenuManagerImplPocket::clear() {
  // The count is read first because each delete at index 0 shrinks it.
  const int count = platform::menu_bar_button_count(bar_);
  for (int i = 0; i < count; ++i) platform::menu_bar_delete_button(bar_, 0);
  for (MenuHandle menu : drop_downs_) platform::destroy_menu(menu);
  drop_downs_.clear();
  next_button_ = 0;
  // The table restarts with first_command empty slots, so the next entry gets command 100.
  table_.assign(first_command, MenuCommand{});
}

void MenuManagerImplPocket::rebuild(Form& form) {
  // dirty_ is cleared before building, so a bar that could not be made is tried again only after
  // the next mark_dirty or show.
  if (!dirty_) return;
  dirty_ = false;
  build(form);
  if (!bar_) return;
  clear();
  if (soft_keys_) {
    // Soft-key mode makes two buttons, commands 100 (left) and 101 (right), each a drop-down only
    // when its menu has children.
    const MenuItem left = build_soft_key_menu(form, SoftKey::left, soft_key_menu_id);
    const MenuItem right = build_soft_key_menu(form, SoftKey::right, soft_key_menu_id);
    add_button(left, !left.children.empty(), false);
    add_button(right, !right.children.empty(), false);
  } else {
    const auto& providers = form.menu_providers();
    for (std::size_t i = 0; i < providers.size(); ++i) {
      MenuItem item;
      providers[i]->describe(item);
      // Classic mode makes one button per provider, in provider order; `last` stops a separator
      // after the final button.
      add_button(item, providers[i]->has_submenu(), i + 1 == providers.size());
    }
  }
  // For example, 3 providers give a table of 103 entries, so popup commands are numbered from 103.
  top_level_count_ = table_.size();
}

void MenuManagerImplPocket::add_button(const MenuItem& item, bool drop_down, bool last) {
  get_log() << "wince_bug_resource_id=" << item.image_id << " text=" << item.text << " id=" << item.id << "\n";
  MenuBarButton button;
  button.image = -2;  // no toolbar bitmap is ever added (see build)
  // The button's command is its table index, which on_menu_command looks up.
  button.command = static_cast<std::uint32_t>(table_.size());
  table_.push_back({item.id, item.owner});
  button.state = item.enabled ? button_state::enabled : 0;
  button.text = without_ampersands(item.text);
  if (drop_down) {
    button.style = button.text.empty() ? drop_down_style_no_text : drop_down_style;
    button.menu = platform::create_popup_menu();
    drop_downs_.push_back(button.menu);
  } else {
    button.style = button.text.empty() ? button_style::button : button_style::auto_size;
  }
  // next_button_ counts separators too, so buttons and separators keep their insert order.
  platform::menu_bar_insert_button(bar_, next_button_++, button);
  if (item.separator_after && !last) {
    MenuBarButton separator;
    separator.image = -2;
    separator.style = button_style::separator;
    platform::menu_bar_insert_button(bar_, next_button_++, separator);
  }
}

void MenuManagerImplPocket::on_menu_command(Form& form, std::uint32_t command_id) {
  // Ids below 100 are unused slots, and ids past the table are unknown.
  if (command_id < first_command || command_id >= table_.size()) return;
  const MenuCommand command = table_[command_id];
  // An owner that has gone since the bar was built gets nothing.
  if (command.owner && form_holds_control(form, command.owner)) command.owner->on_command(command.owner, command.id);
}

std::optional<MenuItem> MenuManagerImplPocket::drop_down_item(Form& form, std::uint32_t button_command) {
  if (soft_keys_) {
    // Command 100 is the left key; any other is the right.
    return build_soft_key_menu(form, button_command == first_command ? SoftKey::left : SoftKey::right,
                               soft_key_menu_id);
  }
  const auto providers = form.menu_providers();
  // For example, command 102 maps to provider 2.
  const std::size_t index = button_command - first_command;
  if (index >= providers.size()) return std::nullopt;  // the items changed since the bar was built
  MenuItem item;
  providers[index]->describe(item);
  // Every provider sharing the chosen item's id and having an owner fills the item, the chosen one
  // included; the children it adds then take that owner.
  for (const MenuItemProvider* provider : providers) {
    MenuItem other;
    provider->describe(other);
    if (other.id != item.id || !other.owner) continue;
    other.owner->on_fill_menu(other.owner, item);
    adopt_menu_items(item, other.owner);
  }
  return item;
}

void MenuManagerImplPocket::on_init_popup(Form& form, MenuHandle menu, std::uint32_t button_command) {
  // Only top-level button commands open a drop-down.
  if (button_command < first_command || button_command >= top_level_count_) return;
  // Drops the commands of any popup opened before, so each popup's ids start again at
  // top_level_count_.
  table_.resize(top_level_count_);
  clear_popup_menu(menu);
  if (auto item = drop_down_item(form, button_command)) fill_popup_menu(menu, item->children, table_);
}

void MenuManagerImplPocket::set_visible(Form&, bool visible) {
  // Showing marks the bar dirty for the next rebuild; hiding leaves dirty_ as it was.
  if (visible) dirty_ = true;
  if (!bar_) return;
  get_log() << "MenuManagerImplPocket::set_visible=" << visible << "\n";
  platform::show_window(bar_, visible);
}

std::optional<MenuPlacement> MenuManagerImplPocket::locate(Form& form, WStringView control_name) {
  // With soft keys, the shared lookup searches the two key commands, 100 and 101.
  if (soft_keys_) return locate_on_soft_keys(form, control_name, first_command, first_command + 1);
  const auto providers = form.menu_providers();
  for (std::size_t i = 0; i < providers.size(); ++i) {
    const auto command = static_cast<std::uint32_t>(first_command + i);
    MenuItem item;
    providers[i]->describe(item);
    // A top-level match gives the button's command with empty text. Otherwise a leaf child of a
    // submenu button gives that button's command and the child's text.
    if (item.id == control_name) return MenuPlacement{command, {}};
    if (!providers[i]->has_submenu()) continue;
    const std::optional<MenuItem> menu = drop_down_item(form, command);
    for (const MenuItem& child : menu->children) {
      if (child.id == control_name && child.children.empty()) return MenuPlacement{command, child.text};
    }
  }
  return std::nullopt;
}

}  // namespace cadenzo
