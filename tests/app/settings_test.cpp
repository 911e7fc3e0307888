#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/host_path.h"
#include "platform/system/utf.h"

namespace cadenzo {
namespace {

class FakeBrowser : public BrowserSettings {
 public:
  void open_folder(WStringView folder) override { opened = folder; }
  void select_path(WStringView path) override { selected = path; }
  WString current_folder() const override { return folder; }
  WString selected_path() const override { return selection; }
  WString opened = u"untouched", selected = u"untouched";
  WString folder, selection;
};

WString settings_path() {
  return platform::utf8_to_utf16(std::string(std::getenv("CADENZO_TEST_ROOT")) + "/Settings.ini");
}

TEST(Settings, SavedFolderAndSelectionComeBack) {
  FakeBrowser before;
  before.folder = u"\\My Documents\\My Music";
  before.selection = u"\\My Documents\\My Music\\a b.mp3";
  save_settings(before, settings_path());
  FakeBrowser after;
  load_settings(after, settings_path());
  EXPECT_EQ(after.opened, before.folder);
  EXPECT_EQ(after.selected, before.selection);
}

TEST(Settings, AMissingFileOpensTheRootWithNothingSelected) {
  std::filesystem::remove(to_host_path(settings_path()));
  FakeBrowser browser;
  load_settings(browser, settings_path());
  EXPECT_EQ(browser.opened, u"");
  EXPECT_EQ(browser.selected, u"");
}

TEST(Settings, TheRootWithNothingSelectedLeavesTheFileUnchanged) {
  std::ofstream(to_host_path(settings_path()), std::ios::binary) << "CurrentFolder \\gone\n";
  FakeBrowser browser;
  browser.folder = u"";
  save_settings(browser, settings_path());
  std::ifstream in(to_host_path(settings_path()), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "CurrentFolder \\gone\n");
}

}  // namespace
}  // namespace cadenzo
