#pragma once
// The forms as scripts see them: the innermost modal form's skin name, its controls by
// name (the first visible one, panels searched too), the shell's open popup menu and
// menu bar, where a control that stands on the bar instead of being drawn is found
// there, and the position of the song the form that plays it reports. Installed once
// at start-up; tests install it themselves. UI thread only.
#include <functional>

#include "platform/script/automation.h"

namespace cadenzo {

class FormAutomation : public platform::Automation {
 public:
  std::u16string modal_form_name() override;
  std::optional<platform::ControlSnapshot> find_control(std::u16string_view name) override;
  std::optional<std::vector<platform::MenuEntrySnapshot>> open_menu() override;
  std::vector<platform::BarKeySnapshot> menu_bar_keys() override;
  std::optional<platform::MenuPlacementSnapshot> menu_placement(std::u16string_view name) override;
  std::optional<double> song_position() override;
  bool settled() override;
};

// Makes the forms reachable by scripts.
void install_form_automation();

// Where the song being heard is, in seconds from its start (nothing when none plays):
// set by the form that plays songs while it lives, empty when none does.
using SongPositionQuery = std::function<std::optional<double>()>;
void set_song_position_query(SongPositionQuery query);

// Whether the form that guards against slips takes presses again: set by that form
// while it lives; without one, every form has settled.
using SettledQuery = std::function<bool()>;
void set_settled_query(SettledQuery query);

}  // namespace cadenzo
