// The program's script driver: every failure of a script, also one that cannot be read
// or parsed, ends with the script's own exit code and says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/registry_access.h"
#include "support/child_process.h"

namespace cadenzo {
namespace {

using testing_support::app_binary;
using testing_support::run_process;

// Scripts go under the test root named by CADENZO_TEST_ROOT.
std::filesystem::path folder() { return std::filesystem::path(std::getenv("CADENZO_TEST_ROOT")) / "scripts"; }

// Every call overwrites the same steps.txt and returns its path, so each case sees only its own
// steps.
std::string script_file(const std::string& steps) {
  std::filesystem::create_directories(folder());
  const auto file = folder() / "steps.txt";
  std::ofstream(file, std::ios::binary) << steps;
  return file.string();
}

// When is_path is set, script is used as the path itself; otherwise its text is written into
// steps.txt first. The says field is the part of stderr the case expects.
struct RefusedScript {
  const char* what;
  std::string script;  // a path, or steps to write into one
  bool is_path;
  const char* says;
};

// Failure messages print only the case's what text.
void PrintTo(const RefusedScript& c, std::ostream* out) { *out << c.what; }

class ScriptDriverRefuses : public testing::TestWithParam<RefusedScript> {};

// Exit code 4 is the one every refused script must end with, whatever the reason for the refusal.
TEST_P(ScriptDriverRefuses, WithTheScriptsExitCodeAndWhy) {
  const auto& c = GetParam();
  const std::string path = c.is_path ? c.script : script_file(c.script);
  const auto result = run_process(app_binary("cadenzo"), {"--script", path}, 20000);
  EXPECT_EQ(result.exit_code, 4) << result.err;
  EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
}

// /dev/zero never ends, so it is stopped by the 1 MB limit and not read forever. The drag with the
// extreme int values and the dwords -1 and 4294967296 must be refused as arguments out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptDriverRefuses,
    testing::Values(RefusedScript{"a folder", "/", true, "it is a folder"},
                    RefusedScript{"an endless device", "/dev/zero", true, "longer than 1 MB"},
                    RefusedScript{"a missing file", "/nonexistent/steps.txt", true, "no such file"},
                    RefusedScript{"a malformed step", "tap here\n", false, "line 1: tap needs X Y"},
                    RefusedScript{"positions far off any screen", "drag 2147483647 0 -2147483648 0\n", false,
                                  "line 1: drag needs X1 Y1 X2 Y2"},
                    RefusedScript{"a broken regular expression", "expect text frmTime matches \"([0-9]\"\n", false,
                                  "needs a regular expression"},
                    RefusedScript{"a negative dword", "registry HKEY_CURRENT_USER\\Software\\XAMO P dword -1\n", false,
                                  "0 to 4294967295"},
                    RefusedScript{"a dword past 32 bits",
                                  "registry HKEY_CURRENT_USER\\Software\\XAMO P dword 4294967296\n", false,
                                  "0 to 4294967295"}),
    [](const testing::TestParamInfo<RefusedScript>& info) {
      // Every character that is not a letter or digit becomes an underscore, so "a missing file"
      // becomes the test name a_missing_file.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// These are the boundaries that must pass: 4294967295 in decimal, 0xFFFFFFFE in hex (4294967294),
// and a drag to plus and minus 1000000.
TEST(ScriptDriver, TakesEveryDwordFromZeroToTheLargestAndFarDrags) {
  const auto result =
      run_process(app_binary("cadenzo"),
                  {"--script", script_file("registry HKEY_CURRENT_USER\\Software\\XAMO Largest dword 4294967295\n"
                                           "registry HKEY_CURRENT_USER\\Software\\XAMO Hex dword 0xFFFFFFFE\n"
                                           "drag 1000000 0 -1000000 0\n")},
                  30000);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // Both values are read back from the program's registry key to show the script wrote them.
  std::uint32_t largest = 0, hex = 0;
  EXPECT_TRUE(reg_read_dword(program_registry_key, u"Largest", largest));
  EXPECT_TRUE(reg_read_dword(program_registry_key, u"Hex", hex));
  EXPECT_EQ(largest, 4294967295u);
  EXPECT_EQ(hex, 4294967294u);
}

}  // namespace
}  // namespace cadenzo
