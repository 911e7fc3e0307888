// The file panel as the desktop's user expects it: the heading names the folder, ".."
// leads up, a letter jumps to the entries that begin with it, a folder gone since it was
// listed only refreshes the list, and help without an opener says where the help is.
#include <cstdlib>
#include <filesystem>

#include "audio/support/fixtures.h"
#include "base/host_path.h"
#include "controls/control_label.h"
#include "platform/system/utf.h"
#include "workflow/main_form/form_main.h"
#include "workflow/support/shipped_forms.h"

namespace cadenzo::testing_forms {
namespace {

namespace fs = std::filesystem;

class FilePanel : public ShippedForms {
 protected:
  void SetUp() override {
    ShippedForms::SetUp();
    folder = fs::path(test::fixture_folder()) / "Card";
    fs::remove_all(folder);
    for (const char* name : {"Music", "Mixes", "alpha", ".config"}) fs::create_directories(folder / name);
    for (const char* name : {"melody.wav", "Zed.wav", ".secret.wav"}) test::write_file((folder / name).string(), {'x'});
    main = std::make_unique<FormMain>(*skin);
    main->open_folder(device(folder));
  }
  void TearDown() override {
    main.reset();
    ShippedForms::TearDown();
  }
  WString device(const fs::path& path) const { return from_host_path(path.string()); }
  std::vector<WString> names() const {
    std::vector<WString> out;
    for (const auto& item : main->panels().browser().listing().items()) out.push_back(item.name);
    return out;
  }

  fs::path folder;
  std::unique_ptr<FormMain> main;
};

TEST_F(FilePanel, LettersJumpRoundTheEntriesThatBeginWithThem) {
  EXPECT_EQ(names(), (std::vector<WString>{u"..", u"alpha", u"Mixes", u"Music", u"melody.wav", u"Zed.wav"}));
  FileBrowser& browser = main->panels().browser();
  // Either case; a letter nothing begins with leaves the selection; punctuation is left
  // to the keys.
  const struct {
    const char16_t* typed;
    bool taken;
    const char16_t* selected;
  } steps[] = {{u"m", true, u"Mixes"}, {u"M", true, u"Music"},   {u"m", true, u"melody.wav"}, {u"m", true, u"Mixes"},
               {u"q", true, u"Mixes"}, {u"z", true, u"Zed.wav"}, {u"(", false, u"Zed.wav"},   {u"a", true, u"alpha"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(platform::utf16_to_utf8(step.typed));
    EXPECT_EQ(browser.on_text(step.typed), step.taken);
    EXPECT_EQ(browser.selected_path(), device(folder) + u"\\" + step.selected);
  }
}

// The heading names the folder shown; the home folder is "~".
TEST_F(FilePanel, TheHeadingNamesTheFolder) {
  const auto heading = [&] {
    for (Control* control : main->panels().browser().owner().controls()) {
      if (auto* label = dynamic_cast<ControlLabel*>(control); label && label->name() == u"frmFileTitle")
        return label->text();
    }
    return WString(u"(none)");
  };
  const std::pair<WString, WString> cases[] = {
      {device(folder / "Mixes"), u"Mixes"}, {from_host_path(std::getenv("HOME")), u"~"}, {u"\\", u"/"}};
  for (const auto& [shown, expected] : cases) {
    main->open_folder(shown);
    EXPECT_EQ(heading(), expected);
  }
  // As the user sees it, also after the form's first layout.
  main->open_folder(device(folder));
  EXPECT_EQ(run_modal(*main, "wait form FormMain\nexpect text frmFileTitle \"Card\"\n"), "");
}

// A folder removed after the list was made: opening it keeps the user where they are.
TEST_F(FilePanel, AFolderGoneSinceItWasListedRefreshesTheList) {
  main->select_path(device(folder / "Music"));
  fs::remove(folder / "Music");
  EXPECT_EQ(run_modal(*main, "wait form FormMain\nkey Enter\n"), "");
  EXPECT_EQ(main->current_folder(), device(folder));
  EXPECT_EQ(names(), (std::vector<WString>{u"..", u"alpha", u"Mixes", u"melody.wav", u"Zed.wav"}));
  EXPECT_TRUE(boxes.empty());
}

// No program opens the help: a report names the help file the desktop's way.
TEST_F(FilePanel, HelpWithoutAnOpenerSaysWhereTheHelpIs) {
  setenv("CADENZO_OPENER", "/nonexistent/opener", 1);
  const std::string failure = run_modal(*main, "wait form FormMain\nmenu \"Menu\"\nchoose \"Help\"\n");
  unsetenv("CADENZO_OPENER");
  EXPECT_EQ(failure, "");
  ASSERT_EQ(boxes.size(), 1u);
  const WString help = skin->translate(u"Help_link", u"");
  EXPECT_TRUE(boxes[0].text.starts_with(skin->translate(u"Help_not_opened", u"") + u"\n/"))
      << platform::utf16_to_utf8(boxes[0].text);
  EXPECT_TRUE(boxes[0].text.ends_with(u"/" + help));
  EXPECT_EQ(boxes[0].text.find(u'\\'), WString::npos);
}

}  // namespace
}  // namespace cadenzo::testing_forms
