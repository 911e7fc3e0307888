// Start-up as a user meets it: the program in a folder of its own with its skin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/child_process.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program folder: the binary, a default skin whose version tag is changed in one
// character, and a settings file.
class StartUp : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "app";
    fs::create_directories(folder_ / "skins/default");
    fs::copy_file(testing_support::app_binary("cadenzo"), folder_ / "cadenzo");
    const fs::path data = CADENZO_SKIN_TEST_DATA;
    fs::copy(data / "art", folder_ / "skins/default/art", fs::copy_options::recursive);
    std::string skin = read(data / "test.skin");
    skin[8] = 'c';  // "Cadenzo_1.1" becomes "cadenzo_1.1"
    std::ofstream(folder_ / "skins/default/default.skin", std::ios::binary) << skin;
    std::ofstream(folder_ / "Settings.ini", std::ios::binary) << settings_;
  }
  fs::path folder_;
  const std::string settings_ =
      "\xff\xfe"
      "C\0u\0r\0r\0e\0n\0t\0F\0o\0l\0d\0e\0r\0 \0\\\0x\0\n\0";
};

TEST_F(StartUp, ASkinWithAnotherVersionTagEndsWithTheMessageAndTouchesNothing) {
  const auto result = testing_support::run_process((folder_ / "cadenzo").string(), {});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("Cadenzo: Skin failed to load, because memory is low"), std::string::npos) << result.err;
  EXPECT_EQ(read(folder_ / "Settings.ini"), settings_);
}

}  // namespace
}  // namespace cadenzo
