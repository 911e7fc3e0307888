// Menus: the soft-key menus the items make, the three menu managers on this process's
// device (the bar's buttons, the command table, drop-downs, the template id pools),
// the Smartphone's Back key, and the language submenu.
#include "base/capabilities.h"
#include "base/text_sink.h"
#include "controls/control_button.h"
#include "controls/controls_fixture.h"
#include "controls/edit/control_edit.h"
#include "controls/edit/control_edit_native_impl.h"
#include "controls/menus/control_menu_item.h"
#include "controls/menus/control_menu_main.h"
#include "controls/menus/language_menu.h"
#include "controls/menus/menu_bar_templates.h"
#include "controls/menus/menu_commands.h"
#include "controls/menus/menu_manager_pocket.h"
#include "controls/menus/menu_manager_smartphone.h"
#include "controls/menus/soft_key_menus.h"
#include "controls/menus/toolbar_ids.h"
#include "platform/shell/edit_window.h"
#include "platform/shell/menu_bar.h"
#include "platform/system/utf.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/virtual_keys.h"
#include "skin/form_impl.h"
#include "support/fatal_check.h"

namespace cadenzo::testing_forms {
namespace {

// Fills every submenu item with its own number of children ("<item>.1", ...), and
// notes the commands that reach it.
class MenuController : public NotificationSink {
 public:
  // Adds children_of(menu.id) children whose id and text are "<id>.1" to "<id>.n"; e.g. menuTools
  // with 3 gets menuTools.1 to menuTools.3, and an unlisted id gets none.
  int on_fill_menu(Control*, MenuItem& menu) override {
    for (int i = 1; i <= children_of(menu.id); ++i) {
      MenuItem child;
      child.id = menu.id + u"." + render_int64(i);
      child.text = child.id;
      menu.children.push_back(std::move(child));
    }
    return 0;
  }
  // Keeps each command as UTF-8, marked " (no sender)" when it arrives without a control.
  int on_command(Control* sender, WStringView command) override {
    commands.push_back(platform::utf16_to_utf8(WString(command)) + (sender ? "" : " (no sender)"));
    return 0;
  }
  // Linear search; the first pair with the id wins, and an unknown id counts 0.
  int children_of(const WString& id) const {
    for (const auto& [name, count] : submenus) {
      if (name == id) return count;
    }
    return 0;
  }
  std::vector<std::pair<WString, int>> submenus;
  std::vector<std::string> commands;
};

// Joins the child ids with blanks, writing "|" straight after an id with separator_after, e.g.
// "menuA| menuTab.1".
std::string ids_of(const MenuItem& menu) {
  std::string out;
  for (const MenuItem& child : menu.children) {
    if (!out.empty()) out += " ";
    out += platform::utf16_to_utf8(child.id);
    if (child.separator_after) out += "|";
  }
  return out;
}

// One menu item for build(): name doubles as caption, position is the soft-key placement tag.
struct ItemSpec {
  const char16_t* name;
  const char16_t* position;
  int submenu_children;  // -1: a plain item
};

class SoftKeyMenus : public ControlsTest {
 protected:
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  // The old form goes first because it points at controller, which is then reset so no submenus or
  // commands carry over between cases; a count of 0 or more makes the item a submenu.
  void build(const std::vector<ItemSpec>& items) {
    form.reset();
    controller = MenuController();
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmDialog", &controller);
    for (const ItemSpec& spec : items) {
      form->make<ControlMenuItem>(spec.name, spec.name, spec.position, spec.submenu_children >= 0);
      if (spec.submenu_children >= 0) controller.submenus.emplace_back(spec.name, spec.submenu_children);
    }
  }
  MenuController controller;
  std::unique_ptr<Form> form;
};

// Each case lists the caption and child ids expected on the left and right soft keys for a set of
// items.
TEST_F(SoftKeyMenus, ItemsGatherOnTheKeysTheirPositionsName) {
  struct Case {
    const char* what;
    std::vector<ItemSpec> items;
    const char* left_text;
    const char* left_children;
    const char* right_text;
    const char* right_children;
  };
  const Case cases[] = {
      {"one plain item on the left key: the key is the item",
       {{u"menuSave", u"#smartphone_ok#", -1}},
       "menuSave",
       "",
       "",
       ""},
      {"two left items",
       {{u"menuA", u"#smartphone_ok#", -1}, {u"menuB", u"#smartphone_ok#", -1}},
       "Action",
       "menuA menuB",
       "",
       ""},
      {"a merged submenu alone gives the key its caption",
       {{u"menuTools", u"#smartphone_menu#", 3}},
       "",
       "",
       "menuTools",
       "menuTools.1 menuTools.2 menuTools.3"},
      {"ordinary items come before merged children, which still caption the key",
       {{u"menuTools", u"#smartphone_menu#", 3}, {u"menuA", u"", -1}, {u"menuB", u"other", -1}},
       "",
       "",
       "menuTools",
       "menuA menuB menuTools.1 menuTools.2 menuTools.3"},
      {"a nested submenu stays one entry",
       {{u"menuA", u"", -1}, {u"menuSub", u"", 2}},
       "",
       "",
       "Menu",
       "menuA menuSub"},
      {"tab groups are framed by separators",
       {{u"menuA", u"", -1}, {u"menuTab", u"#smartphone_tab#", 2}, {u"menuTab2", u"#smartphone_tab#", 1}},
       "",
       "",
       "menuTab",
       "menuA| menuTab.1 menuTab.2| menuTab2.1|"},
      {"several plain items caption the key Menu",
       {{u"menuA", u"", -1}, {u"menuB", u"", -1}},
       "",
       "",
       "Menu",
       "menuA menuB"},
      {"nothing", {}, "", "", "", ""},
  };
  // Every case gets a fresh form and controller.
  for (const Case& c : cases) {
    build(c.items);
    const MenuItem left = build_soft_key_menu(*form, SoftKey::left, u"#FakeId#");
    const MenuItem right = build_soft_key_menu(*form, SoftKey::right, u"#FakeId#");
    EXPECT_EQ(platform::utf16_to_utf8(left.text), c.left_text) << c.what;
    EXPECT_EQ(ids_of(left), c.left_children) << c.what;
    EXPECT_EQ(platform::utf16_to_utf8(right.text), c.right_text) << c.what;
    EXPECT_EQ(ids_of(right), c.right_children) << c.what;
    // Entries on the right key must each lead back to a control.
    for (const MenuItem& child : right.children)
      EXPECT_NE(child.owner, nullptr) << c.what << ": every entry has an owner";
  }
}

// Three children all marked with separator_after give c0 | c1 | c2: five items, no trailing
// separator; the shortcut follows a tab.
TEST_F(SoftKeyMenus, APopupHasNoSeparatorAfterItsLastEntryAndMarksDisabledAndChecked) {
  MenuItem menu;
  for (int i = 0; i < 3; ++i) {
    MenuItem child;
    child.id = u"c" + render_int64(i);
    child.text = child.id;
    child.separator_after = true;
    child.enabled = i != 1;
    child.checked = i == 2;
    menu.children.push_back(child);
  }
  menu.children[0].shortcut = u"Ctrl+A";
  // The table starts with one entry, so c0 to c2 take positions 1 to 3 and the table ends with 4.
  CommandTable table{{}};
  const platform::MenuHandle popup = platform::create_popup_menu();
  fill_popup_menu(popup, menu.children, table);
  ASSERT_EQ(platform::menu_item_count(popup), 5) << "c0 | c1 | c2";
  EXPECT_EQ(platform::menu_item_at(popup, 0)->text, u"c0\tCtrl+A");
  EXPECT_TRUE(platform::menu_item_at(popup, 1)->separator());
  EXPECT_FALSE(platform::menu_item_at(popup, 2)->enabled());
  EXPECT_TRUE(platform::menu_item_at(popup, 4)->checked());
  EXPECT_EQ(platform::menu_item_at(popup, 4)->id, 3u) << "commands are table positions";
  EXPECT_EQ(table.size(), 4u);
  platform::destroy_menu(popup);
}

// ---- the managers ---------------------------------------------------------------------

class MenuBars : public ControlsTest {
 protected:
  // Every form is destroyed while the base fixture's skin and shell still exist.
  void TearDown() override {
    forms.clear();
    ControlsTest::TearDown();
  }
  // Each form gets a main-menu control; a parent makes it a dialog of that form.
  Form& open(WStringView skin_form = u"frmMenu", Form* parent = nullptr) {
    forms.push_back(std::make_unique<Form>(parent, skin.get(), skin_form, &controller));
    Form& form = *forms.back();
    form.make<ControlMenuMainImpl>();
    return form;
  }
  // The bar after the manager has caught up with the form.
  platform::WindowHandle bar_of(Form& form) {
    // Rebuilds the bar and pumps messages so the window's bar shows the form's current items.
    form.impl().menu_manager().rebuild(form);
    pump();
    return platform::menu_bar_of(form.window());
  }
  // Hidden buttons are left out, so only what the device shows is compared.
  std::vector<std::u16string> button_texts(platform::WindowHandle bar) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < platform::menu_bar_button_count(bar); ++i) {
      const auto button = platform::menu_bar_button(bar, i);
      if (button->visible()) texts.push_back(button->text);
    }
    return texts;
  }
  MenuController controller;
  std::vector<std::unique_ptr<Form>> forms;
};

// Classic bar: items in creation order with the ampersand removed; soft keys: the #smartphone_ok#
// item on the left key, Help on the right; Smartphone: the caption keeps its ampersand and the
// left button sends the standard left-key command.
TEST_F(MenuBars, TheBarShowsTheItemsOfThisDevicesKind) {
  Form& form = open();
  form.make<ControlMenuItem>(u"menuHelp", u"&Help", u"");
  form.make<ControlMenuItem>(u"menuSave", u"Save", u"#smartphone_ok#");
  const platform::WindowHandle bar = bar_of(form);
  ASSERT_TRUE(bar);
  switch (test_device()) {
    case platform::DeviceKind::pocket_pc:
      EXPECT_EQ(button_texts(bar), (std::vector<std::u16string>{u"Help", u"Save"})) << "the ampersand is removed";
      break;
    case platform::DeviceKind::pocket_pc_soft_keys:
      EXPECT_EQ(button_texts(bar), (std::vector<std::u16string>{u"Save", u"Help"}))
          << "one item per key: the keys are the items";
      break;
    case platform::DeviceKind::smartphone:
      EXPECT_EQ(button_texts(bar), (std::vector<std::u16string>{u"Save", u"&Help"}));
      EXPECT_EQ(platform::menu_bar_button(bar, 0)->command, platform::standard_left_key);
      break;
  }
}

TEST_F(MenuBars, OnlyTheTablesOwnCommandsReachTheItems) {
  if (is_smartphone_device()) GTEST_SKIP() << "the Smartphone's keys have fixed commands";
  Form& form = open();
  form.make<ControlMenuItem>(u"menuHelp", u"Help", u"");
  bar_of(form);
  auto& manager = static_cast<MenuManagerImplPocket&>(form.impl().menu_manager());
  // At least 101 entries, so both ids 100 and 101 lie inside the table.
  ASSERT_GE(manager.commands().size(), 101u);
  // None of these may reach an item: ids below 100, the 40000 range, and size(), one past the last
  // entry.
  for (std::uint32_t id :
       {1u, 2u, 99u, 40000u, 40001u, 40011u, static_cast<std::uint32_t>(manager.commands().size())}) {
    form.impl().window_proc(platform::msg::command, id, 0);
  }
  EXPECT_TRUE(controller.commands.empty()) << "ids below 100 and beyond the table";
  // With soft keys Help sits on the right key, id 101; on a classic bar it is the first button, id
  // 100.
  const std::uint32_t help = has_soft_keys_device() ? 101 : 100;  // the right key, or the first button
  form.impl().window_proc(platform::msg::command, help, 0);
  EXPECT_EQ(controller.commands, (std::vector<std::string>{"menuHelp"}));
}

TEST_F(MenuBars, ADropDownIsFilledWhenItOpens) {
  if (is_smartphone_device()) GTEST_SKIP() << "a Smartphone's popups are its own";
  Form& form = open();
  form.make<ControlMenuItem>(u"menuTools", u"Tools", u"", true);
  form.make<ControlMenuItem>(u"menuHelp", u"Help", u"");
  controller.submenus.emplace_back(u"menuTools", 2);
  const platform::WindowHandle bar = bar_of(form);
  // Classic: Tools is a drop-down of its own; soft keys: the right key holds both.
  const std::uint32_t button = has_soft_keys_device() ? 101 : 100;
  const int index = platform::menu_bar_button_index(bar, button);
  ASSERT_GE(index, 0);
  const platform::MenuHandle popup = platform::menu_bar_button(bar, index)->menu;
  ASSERT_TRUE(popup);
  // The popup is filled only when this message arrives, with the popup handle as wparam and the
  // button id as lparam.
  form.impl().window_proc(platform::msg::init_menu_popup, static_cast<platform::WParam>(popup.value), button);
  std::vector<std::u16string> entries;
  for (int i = 0; i < platform::menu_item_count(popup); ++i) entries.push_back(platform::menu_item_at(popup, i)->text);
  if (has_soft_keys_device()) {
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"Tools", u"Help"}));
  } else {
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"menuTools.1", u"menuTools.2"}));
    // Choosing the second entry sends the id that entry got, which must map back to "menuTools.2".
    form.impl().window_proc(platform::msg::command, platform::menu_item_at(popup, 1)->id, 0);
    EXPECT_EQ(controller.commands, (std::vector<std::string>{"menuTools.2"}));
  }
}

// Each bar of a kind takes one of five template ids; a closed form returns its id, and a sixth
// open bar is fatal.
TEST_F(MenuBars, ASixthBarOfAKindEndsTheProgramAndClosedFormsGiveTheirIdsBack) {
  if (is_smartphone_device()) GTEST_SKIP() << "the Smartphone's bar needs no template of its own";
  ToolbarIdPool& pool = has_soft_keys_device() ? soft_key_toolbar_ids() : classic_toolbar_ids();
  const std::size_t before = pool.available();
  ASSERT_EQ(before, 5u);
  for (int round = 0; round < 3; ++round) {
    Form& form = open(u"frmDialog");
    ASSERT_TRUE(bar_of(form));
    EXPECT_EQ(pool.available(), before - 1);
    // Destroying the form is what gives its id back to the pool.
    forms.pop_back();
    EXPECT_EQ(pool.available(), before) << "given back";
  }
  // These five forms stay open in forms, so all five ids remain taken.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(bar_of(open(u"frmDialog")));
  EXPECT_EQ(pool.available(), 0u);
  EXPECT_FATAL(bar_of(open(u"frmDialog")), "Add more tolbar ids to the resource file! :\\)", "ControlMenuMainImpl");
}

// ---- the Smartphone's Back key ----------------------------------------------------------

class BackKey : public MenuBars {
 protected:
  // Skipped after the base SetUp, so its TearDown still runs.
  void SetUp() override {
    MenuBars::SetUp();
    if (!is_smartphone_device()) GTEST_SKIP() << "the Back key is a Smartphone's";
  }
  // The bar is brought up to date first, so the Back key meets the form's current items.
  void back(Form& form) {
    bar_of(form);
    key(platform::vk::escape);  // Esc is the Back key on this profile
  }
};

// A form with no parent that leaves Back unhandled sends the shell home; the return lets later
// steps start in the program again.
TEST_F(BackKey, OnAFormWithoutAParentUnhandledBackLeavesTheProgramsScreenOnRelease) {
  Form& form = open();
  form.set_active(true);
  back(form);
  EXPECT_TRUE(shell->at_home());
  shell->return_from_home();
}

// A dialog keeps Back; after the dialog closes, a cancel button on the main form takes the Esc
// that Back sends.
TEST_F(BackKey, InADialogOrWhenTheFormTakesEscBackStaysInTheProgram) {
  Form& main = open();
  Form& dialog = open(u"frmDialog", &main);
  back(dialog);
  EXPECT_FALSE(shell->at_home()) << "a dialog";
  forms.pop_back();
  auto& cancel = main.make<ControlButton>(u"btnCancel");
  main.add_cancel_button(cancel);
  pump();
  back(main);
  EXPECT_FALSE(shell->at_home()) << "Esc pressed the cancel button";
}

// The caret is put after "abc" in the native edit window, so Back must delete the "c" and not
// leave the program.
TEST_F(BackKey, InAnEditBoxBackDeletesACharacter) {
  Form& form = open();
  auto& edit = form.make<ControlEdit>(u"edtName");
  edit.set_text(u"abc");
  form.set_active(true);
  edit.take_focus();
  pump();
  auto& partner = static_cast<ControlEditNativeImpl&>(edit.partner());
  // The key can only reach the edit box if its native window has the focus.
  ASSERT_EQ(platform::focus_window(), partner.native_window());
  platform::send_message(partner.native_window(), platform::edit_msg::set_selection, 3, 3);
  back(form);
  EXPECT_EQ(edit.text(), u"ab");
  EXPECT_FALSE(shell->at_home());
}

}  // namespace
}  // namespace cadenzo::testing_forms
