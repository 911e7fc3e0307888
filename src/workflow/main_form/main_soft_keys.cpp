/*
 * Builds the soft-key menu items of each main-form panel and shows only the current panel's pair.
 * The constructor makes two items for each panel, the menu-side key and then the ok-side key, and
 * records each with its panel in `items_`. `show_for` walks that list to set visibility. The two
 * "Menu" items are also kept aside, so the form can reach them through `menu()` and `save_menu()`.
 */
#include "workflow/main_form/main_soft_keys.h"

namespace cadenzo {

MainSoftKeys::MainSoftKeys(ControlContainer& form) {
  // Kept so the form can fill the file panel's menu through menu().
  menu_ = &form.make<ControlMenuItem>(u"Menu", u":)", u"#smartphone_menu#", true);
  add(*menu_, MainPanel::file);
  add(form.make<ControlMenuItem>(u"Select", u":)", u"#smartphone_ok#"), MainPanel::file);
  add(form.make<ControlMenuItem>(u"Cancel", u":)", u"#smartphone_menu#"), MainPanel::listen_start);
  add(form.make<ControlMenuItem>(u"Start", u":)", u"#smartphone_ok#"), MainPanel::listen_start);
  add(form.make<ControlMenuItem>(u"Cancel", u":)", u"#smartphone_menu#"), MainPanel::listen_finish);
  add(form.make<ControlMenuItem>(u"Finish", u":)", u"#smartphone_ok#"), MainPanel::listen_finish);
  add(form.make<ControlMenuItem>(u"Cancel", u":)", u"#smartphone_menu#"), MainPanel::save);
  save_menu_ = &form.make<ControlMenuItem>(u"Menu", u":)", u"#smartphone_menu#", true);
  add(*save_menu_, MainPanel::save);
  // The two exact panels get the same Cancel/Confirm pair, each its own items.
  for (MainPanel panel : {MainPanel::exact_start, MainPanel::exact_finish}) {
    add(form.make<ControlMenuItem>(u"Cancel", u":)", u"#smartphone_menu#"), panel);
    add(form.make<ControlMenuItem>(u"Confirm", u":)", u"#smartphone_ok#"), panel);
  }
  // At start only the file panel's keys show.
  show_for(MainPanel::file);
}

void MainSoftKeys::add(ControlMenuItem& item, MainPanel panel) { items_.push_back({&item, panel}); }

void MainSoftKeys::show_for(MainPanel panel) {
  // A panel with no items leaves every key hidden.
  for (const Item& item : items_) item.item->set_visible(item.panel == panel);
}

}  // namespace cadenzo
