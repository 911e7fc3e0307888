#pragma once
// The menu items of the main form's panels: two soft keys for each panel on a
// Smartphone or a Pocket PC with soft keys (the buttons of a classic menu bar on an
// older Pocket PC), shown with their panel. Each delivers its name as a command
// ("Select", "Cancel", "Start", "Finish", "Confirm"); the file panel's "Menu" opens
// the menu that the form fills (languages, Help, About, Exit), the save panel's "Menu"
// the ring tone's format, level and fades. UI thread only.
#include <vector>

#include "controls/menus/control_menu_item.h"
#include "workflow/main_form/main_panels.h"

namespace cadenzo {

class MainSoftKeys {
 public:
  explicit MainSoftKeys(ControlContainer& form);

  // Shows the items of `panel`, hides the others.
  void show_for(MainPanel panel);
  // The file panel's menu: its children come from the form.
  const ControlMenuItem& menu() const { return *menu_; }
  // The save panel's menu: its children come from the form.
  const ControlMenuItem& save_menu() const { return *save_menu_; }

 private:
  void add(ControlMenuItem& item, MainPanel panel);

  struct Item {
    ControlMenuItem* item;
    MainPanel panel;
  };
  std::vector<Item> items_;
  ControlMenuItem* menu_ = nullptr;
  ControlMenuItem* save_menu_ = nullptr;
};

}  // namespace cadenzo
