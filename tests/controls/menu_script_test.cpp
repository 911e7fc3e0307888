// Scripts that reach controls through the menus, by what the user reads: press
// control, menu and choose, on every kind of device; and the language submenu, which
// switches the language of every open form at once.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text_sink.h"
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "controls/controls_fixture.h"
#include "controls/edit/control_edit.h"
#include "controls/menus/control_menu_item.h"
#include "controls/menus/control_menu_main.h"
#include "controls/menus/language_menu.h"
#include "controls/script_run.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"
#include "platform/window/geometry.h"
#include "skin/form_automation.h"
#include "skin/language.h"

namespace cadenzo::testing_forms {
namespace {

// Language files live beside the program, here beside the test binary. Every run
// writes the same two files (each in one step), so runs side by side agree.
void write_language(const std::string& name, const std::string& text) {
  const auto folder = platform::module_file_name().parent_path();
  const auto temporary = folder / (name + "." + std::to_string(::getpid()) + ".tmp");
  std::ofstream(temporary, std::ios::binary) << text;
  std::filesystem::rename(temporary, folder / name);
}

void write_languages() {
  write_language("Alpha.lng", "Ready=Alpha ready\nmenuHelp=Help\n");
  write_language("Beta.lng", "Ready=Beta ready\nmenuHelp=Hilfe\nLanguage=Sprache\n");
}

// The menu form's logic: a click or a command shows its name in the status line; the
// Tools submenu holds the languages.
class MenuLogic : public NotificationSink {
 public:
  int on_action(Control* sender, platform::Point) override {
    status->set_text(sender->name());
    return 0;
  }
  int on_command(Control*, WStringView command) override {
    if (!switch_language(*skin, u"XAMO Cadenzo", command)) status->set_text(command);
    return 0;
  }
  int on_fill_menu(Control*, MenuItem& menu) override {
    if (menu.id == u"menuTools") fill_language_menu(*skin, menu);
    return 0;
  }
  Properties* skin = nullptr;
  ControlLabel* status = nullptr;
};

class MenuScripts : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    write_languages();
    ASSERT_TRUE(skin->load_language(u"%app_path%/Alpha.lng"));
    install_form_automation();
    logic.skin = skin.get();
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmMenu", &logic);
    form->make<ControlMenuMainImpl>();
    logic.status = &form->make<ControlLabel>(u"lblStatus");
    form->make<ControlButton>(u"btnOk");
    form->make<ControlButton>(u"btnCancel");
    form->make<ControlButton>(u"btnPlain");
    form->make<ControlMenuItem>(u"menuHelp", u"Help", u"");
    form->make<ControlMenuItem>(u"menuTools", u"Tools", u"", true);
    form->make<ControlEdit>(u"edtName");
  }
  void TearDown() override {
    form.reset();
    platform::set_automation(nullptr);
    ControlsTest::TearDown();
  }
  std::string run(const std::string& script) { return run_script(*display, *form, script); }
  MenuLogic logic;
  std::unique_ptr<Form> form;
};

TEST_F(MenuScripts, ControlsAreOperatedWhereverTheDeviceShowsThem) {
  std::string script =
      "wait form frmMenu 5\n"
      "expect text lblStatus \"Alpha ready\"\n"
      "press control btnPlain\n"
      "expect text lblStatus \"btnPlain\"\n"
      "press control btnCancel\n"
      "expect text lblStatus \"btnCancel\"\n";
  if (has_soft_keys_device()) {
    // The OK button is the left soft key; the right one opens the other items.
    script +=
        "press control btnOk\n"
        "expect text lblStatus \"btnOk\"\n"
        "press control menuHelp\n"
        "expect text lblStatus \"menuHelp\"\n"
        "menu \"Menu\"\n"
        "choose \"Tools\"\n"
        "choose \"Language\"\n"
        "choose \"Beta\"\n";
  } else {
    // A classic bar: a button per item, Tools a drop-down.
    script +=
        "menu \"Help\"\n"
        "expect text lblStatus \"menuHelp\"\n"
        "menu \"Tools\"\n"
        "choose \"Language\"\n"
        "choose \"Beta\"\n";
  }
  script += "expect text lblStatus \"Beta ready\"\n";  // the form read its texts again
  script += has_soft_keys_device() ? "menu \"Menu\"\nchoose \"Hilfe\"\n" : "menu \"Hilfe\"\n";
  script += "expect text lblStatus \"menuHelp\"\n";
  EXPECT_EQ(run(script), "");
  EXPECT_TRUE(skin->language_path().ends_with(u"Beta.lng")) << platform::utf16_to_utf8(skin->language_path());
}

TEST_F(MenuScripts, TheEditBoxTakesTextAndKeysOnEveryDevice) {
  std::string script =
      "wait form frmMenu 5\n"
      "tap control edtName\n"
      "text \"hello world\"\n"
      "expect text edtName \"hello world\"\n"
      "expect control edtName focused\n";
  if (is_smartphone_device()) {
    script += "key Back\nexpect text edtName \"hello worl\"\n";  // Back deletes in an edit box
  } else {
    script +=
        "key Backspace\n"
        "key Ctrl+Shift+Left\n"
        "key Ctrl+X\n"
        "expect text edtName \"hello \"\n"
        "wait 0.6\n"                  // (a press soon after the tap would be a double tap)
        "hold control edtName 0.8\n"  // the context menu of a held tap
        "choose \"Paste\"\n"
        "expect text edtName \"hello worl\"\n";
  }
  EXPECT_EQ(run(script), "");
}

// A failing step names what is there instead. (One script a test: a run ends the
// program.)
struct FailingScript {
  const char* name;
  const char* steps;    // after the form is there; {open} opens the menu with Tools
  const char* failure;  // expected in the report
};

class MenuScriptFailures : public MenuScripts, public testing::WithParamInterface<FailingScript> {};

TEST_P(MenuScriptFailures, SayWhatIsThere) {
  std::string steps = GetParam().steps;
  const auto open = steps.find("{open}");
  if (open != std::string::npos) steps.replace(open, 6, has_soft_keys_device() ? "menu \"Menu\"" : "menu \"Tools\"");
  std::string expected = GetParam().failure;
  const auto listed = expected.find("{entries}");
  if (listed != std::string::npos) {
    expected.replace(listed, 9, has_soft_keys_device() ? "\"Help\", \"Tools\"" : "\"Language\"");
  }
  const std::string failure = run("wait form frmMenu 5\n" + steps + "\n");
  EXPECT_NE(failure.find(expected), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MenuScriptFailures,
    testing::Values(
        FailingScript{"NoSuchEntry", "{open}\nchoose \"Nope\"", "no entry \"Nope\" in the menu; it has {entries}"},
        FailingScript{"NoSuchKey", "menu \"Nope\"", "line 2: menu \"Nope\": no menu-bar key \"Nope\"; the bar has"},
        FailingScript{"NoSuchControl", "press control lblNothing",
                      "line 2: press control lblNothing: control lblNothing is neither drawn nor in a menu of form "
                      "frmMenu"},
        FailingScript{"NoMenuOpen", "choose \"Help\"", "line 2: choose \"Help\": no menu is open"}),
    [](const testing::TestParamInfo<FailingScript>& info) { return std::string(info.param.name); });

TEST_F(MenuScripts, TheLanguageSubmenuListsTheFilesAndChecksTheCurrentOne) {
  MenuItem menu;
  fill_language_menu(*skin, menu);
  ASSERT_EQ(menu.children.size(), 1u);
  const MenuItem& languages = menu.children[0];
  EXPECT_EQ(languages.id, u"Language");
  ASSERT_EQ(languages.children.size(), 2u);
  EXPECT_EQ(languages.children[0].id, u"Language#Alpha");
  EXPECT_TRUE(languages.children[0].checked);
  EXPECT_EQ(languages.children[1].text, u"Beta");
  EXPECT_FALSE(languages.children[1].checked);
  ASSERT_TRUE(skin->load_language(u"%app_path%/Beta.lng"));
  MenuItem again;
  fill_language_menu(*skin, again);
  EXPECT_EQ(again.children[0].text, u"Sprache");
  EXPECT_TRUE(again.children[0].children[1].checked);
}

}  // namespace
}  // namespace cadenzo::testing_forms
