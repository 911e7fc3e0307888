#include "controls/menus/menu_bar_templates.h"

#include "platform/shell/menu_bar.h"

namespace cadenzo {

void register_program_resources() {
  using namespace platform;
  MenuBarTemplate classic;
  classic.buttons.push_back(
      {classic_placeholder_command, u"Empty", button_state::enabled, button_style::auto_size, {}});
  MenuBarTemplate soft_keys;
  soft_keys.buttons.push_back({soft_key_left_command, u"", button_state::enabled, button_style::auto_size, {}});
  soft_keys.buttons.push_back({soft_key_right_command,
                               u"",
                               button_state::enabled,
                               button_style::auto_size | button_style::drop_down,
                               {{u"New", soft_key_menu_new_command, menu_flags::string, {}}}});
  for (int id : classic_menu_bar_ids) register_menu_bar_template(id, classic);
  for (int id : soft_key_menu_bar_ids) register_menu_bar_template(id, soft_keys);
}

}  // namespace cadenzo
