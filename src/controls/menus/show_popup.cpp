/*
 * Builds a popup menu from an item's children, shows it at a point of the form and turns the
 * chosen command back into that entry's id and owner. fill_popup_menu records each entry in a
 * CommandTable and the popup returns a command, which indexes that table. The menu is destroyed
 * before the choice is read, so the result holds only the table's copies.
 */
#include "controls/menus/show_popup.h"

#include "controls/menus/menu_commands.h"
#include "platform/window/geometry.h"
#include "skin/form.h"

namespace cadenzo {

namespace {

std::uint32_t horizontal_flag(HorizontalAlignment alignment) {
  using namespace platform::track_flags;
  switch (alignment) {
    case HorizontalAlignment::left: return left;
    case HorizontalAlignment::centre: return centre;
    case HorizontalAlignment::right: return right;
  }
  // Reached only for a value outside the enumerators; such a value aligns the menu as left.
  return left;
}

std::uint32_t vertical_flag(VerticalAlignment alignment) {
  using namespace platform::track_flags;
  switch (alignment) {
    case VerticalAlignment::top: return top;
    case VerticalAlignment::centre: return vertical_centre;
    case VerticalAlignment::bottom: return bottom;
  }
  return top;
}

}  // namespace

PopupChoice show_popup(Form& form, const MenuItem& item, platform::Point point, HorizontalAlignment horizontal,
                       VerticalAlignment vertical) {
  CommandTable table{{}};  // command 0 is "nothing chosen"
  const platform::MenuHandle menu = platform::create_popup_menu();
  fill_popup_menu(menu, item.children, table);
  const platform::Point screen = platform::client_to_screen(form.window(), point);
  const int chosen = platform::track_popup_menu(
      menu, platform::track_flags::return_command | horizontal_flag(horizontal) | vertical_flag(vertical), screen,
      form.window());
  platform::destroy_menu(menu);
  // A dismissed popup gives 0, and any number outside the table also counts as nothing chosen, so
  // the caller gets an empty id and a null owner.
  if (chosen <= 0 || static_cast<std::size_t>(chosen) >= table.size()) return {};
  return {table[static_cast<std::size_t>(chosen)].id, table[static_cast<std::size_t>(chosen)].owner};
}

}  // namespace cadenzo
