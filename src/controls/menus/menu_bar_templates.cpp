/*
 * Builds two templates: a classic one with a single placeholder button, and a soft-key one with a
 * left button and a right drop-down button holding a "New" entry. Each is registered under every
 * id of its kind.
 */
#include "controls/menus/menu_bar_templates.h"

#include "platform/shell/menu_bar.h"

namespace cadenzo {

void register_program_resources() {
  platform::MenuBarTemplate classic;
  classic.buttons.push_back(
      {classic_placeholder_command, u"Empty", platform::button_state::enabled, platform::button_style::auto_size, {}});
  platform::MenuBarTemplate soft_keys;
  soft_keys.buttons.push_back(
      {soft_key_left_command, u"", platform::button_state::enabled, platform::button_style::auto_size, {}});
  soft_keys.buttons.push_back({soft_key_right_command,
                               u"",
                               platform::button_state::enabled,
                               platform::button_style::auto_size | platform::button_style::drop_down,
                               {{u"New", soft_key_menu_new_command, platform::menu_flags::string, {}}}});
  for (int id : classic_menu_bar_ids) platform::register_menu_bar_template(id, classic);
  for (int id : soft_key_menu_bar_ids) platform::register_menu_bar_template(id, soft_keys);
}

}  // namespace cadenzo
