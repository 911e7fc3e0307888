// Start-up as a user meets it: the program in a folder of its own with its skin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "support/child_process.h"
#include "support/host_file.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;
using testing_support::read_host_file;
using namespace std::string_literals;

// A program folder: the binary, a default skin whose version tag is changed in one
// character, and a settings file.
class StartUp : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "app";
    fs::create_directories(folder_ / "skins/default");
    fs::copy_file(testing_support::app_binary("cadenzo"), folder_ / "cadenzo", fs::copy_options::overwrite_existing);
    const fs::path data = CADENZO_SKIN_TEST_DATA;
    fs::copy(data / "art", folder_ / "skins/default/art",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    good_skin_ = read_host_file(data / "test.skin");
    std::string skin = good_skin_;
    skin[8] = 'c';  // "Cadenzo_1.1" becomes "cadenzo_1.1"
    write_skin(skin);
    std::ofstream(folder_ / "Settings.ini", std::ios::binary) << settings_;
  }
  void write_skin(const std::string& bytes) const {
    std::ofstream(skin_path(), std::ios::binary | std::ios::trunc) << bytes;
  }
  fs::path skin_path() const { return folder_ / "skins/default/default.skin"; }
  fs::path folder_;
  std::string good_skin_;
  const std::string settings_ =
      "\xff\xfe"
      "C\0u\0r\0r\0e\0n\0t\0F\0o\0l\0d\0e\0r\0 \0\\\0x\0\n\0"s;  // UTF-16: every second byte is zero
};

TEST_F(StartUp, ASkinWithAnotherVersionTagEndsWithTheMessageAndTouchesNothing) {
  const auto result = testing_support::run_process((folder_ / "cadenzo").string(), {});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("Cadenzo: The skin could not be loaded:\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("default.skin\nVersion tag \"cadenzo_1.1\", expected \"Cadenzo_1.1\""), std::string::npos)
      << result.err;
  EXPECT_EQ(read_host_file(folder_ / "Settings.ini"), settings_);
}

// Whatever is wrong with the skin, the box says what the check found, under the file's name.
TEST_F(StartUp, TheMessageSaysWhyTheSkinCannotBeUsed) {
  std::mt19937 random(7);
  std::string garbage(4096, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  std::string flipped = good_skin_;
  flipped[1] ^= 0x10;  // one bit of the mark the file begins with
  const struct {
    const char* what;
    std::function<void()> make;
    std::string reason;  // the line under the file's name begins so
    std::string ending;  // and ends so
  } cases[] = {
      {"garbage", [&] { write_skin(garbage); }, "Not a valid skin: wrong magic", "does not begin as a skin does"},
      {"300 MB",
       [&] {
         write_skin("x");
         fs::resize_file(skin_path(), 300u << 20);
       },
       "Larger than 256 MB (314572800 bytes)", "not a skin"},
      {"cut short", [&] { write_skin(good_skin_.substr(0, good_skin_.size() / 2)); },
       "Not a valid skin: ", "(the file may be cut short)"},
      {"a bit flipped", [&] { write_skin(flipped); }, "Not a valid skin: wrong magic", "does not begin as a skin does"},
      {"missing", [&] { fs::remove(skin_path()); }, "Cannot open the file", "Cannot open the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const auto result = testing_support::run_process((folder_ / "cadenzo").string(), {});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Cadenzo: The skin could not be loaded:\n"), std::string::npos) << result.err;
    const std::size_t line = result.err.find(skin_path().filename().string() + "\n");
    ASSERT_NE(line, std::string::npos) << result.err;
    std::string reason = result.err.substr(line + skin_path().filename().string().size() + 1);
    reason = reason.substr(0, reason.find('\n'));
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    EXPECT_EQ(reason.substr(reason.size() - std::min(reason.size(), c.ending.size())), c.ending) << reason;
  }
  fs::remove(skin_path());  // the 300 MB are sparse, but not kept
}

// A script drives the program and nobody reads its screen: the reason goes to stderr.
TEST_F(StartUp, UnderAScriptTheReasonIsAlsoOnStandardError) {
  const fs::path script = folder_ / "quit.script";
  std::ofstream(script) << "quit\n";
  const auto result = testing_support::run_process((folder_ / "cadenzo").string(), {"--script=" + script.string()});
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_NE(result.err.find("cadenzo: the skin " + fs::weakly_canonical(skin_path()).string() +
                            " could not be loaded: version tag \"cadenzo_1.1\", expected \"Cadenzo_1.1\"\n"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace cadenzo
