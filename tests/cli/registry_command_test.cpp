/*
 * Runs cadenzo-cli's reg command as a child process and checks its exit codes, its output and its
 * error messages. Values are written under one key and read back, including names that hold
 * brackets and percent signs. Each kind of bad input maps to its own exit code: 2 for usage and
 * format errors, 1 for a value that is not there, and 3 for a write refused because the registry
 * file is too large. The last test swaps a huge file in for the registry file, then checks that it
 * is neither read nor changed, and puts the old file back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/child_process.h"

namespace cadenzo {
namespace {

using testing_support::app_binary;
using testing_support::run_process;

// The key all the tests write to. The error cases show that it must begin with HKEY_CURRENT_USER;
// a relative path or HKEY_CURRENT_CONFIG is refused.
const std::string xamo = "HKEY_CURRENT_USER\\Software\\XAMO";

// Puts "reg" in front of the given words and runs the built cadenzo-cli binary with them.
testing_support::ProcessResult reg(const std::vector<std::string>& args) {
  std::vector<std::string> all{"reg"};
  all.insert(all.end(), args.begin(), args.end());
  return run_process(app_binary("cadenzo-cli"), all);
}

TEST(CliRegistry, SetThenGetRoundTripsBothTypes) {
  EXPECT_EQ(reg({"set", xamo, "Log", "dword", "1"}).exit_code, 0);
  auto got = reg({"get", xamo, "Log"});
  EXPECT_EQ(got.exit_code, 0);
  EXPECT_EQ(got.out, "1\n");
  // A dword may be given in hex: "0xff" is stored and read back as decimal 255.
  EXPECT_EQ(reg({"set", xamo, "Flicker", "dword", "0xff"}).exit_code, 0);
  EXPECT_EQ(reg({"get", xamo, "Flicker"}).out, "255\n");
  // The string value holds non-ASCII bytes and spaces, and the key name has a space, and both must
  // come back byte for byte.
  EXPECT_EQ(reg({"set", xamo + "\\XAMO Cadenzo", "Language", "string", "d\xc3\xa9utsch mit Leer"}).exit_code, 0);
  got = reg({"get", xamo + "\\XAMO Cadenzo", "Language"});
  EXPECT_EQ(got.out, "d\xc3\xa9utsch mit Leer\n");
}

TEST(CliRegistry, BracketsAndPercentSignsInNamesRoundTrip) {
  const std::string key = xamo + "\\odd ]name[ 100%";
  ASSERT_EQ(reg({"set", key, "v]%", "dword", "7"}).exit_code, 0);
  EXPECT_EQ(reg({"get", key, "v]%"}).out, "7\n");
  // Exit code 1 (no such value) under the parent key shows the odd characters did not end the key
  // name early and write into another key.
  EXPECT_EQ(reg({"get", xamo, "v]%"}).exit_code, 1) << "nothing leaked into another key";
}

TEST(CliRegistry, ErrorsSayWhatIsWrongWithDistinctCodes) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {{"get", "HKEY_CURRENT_CONFIG\\x", "Log"}, 2, "is not a registry key path"},
      {{"set", "Software\\XAMO", "Log", "dword", "1"}, 2, "is not a registry key path"},
      {{"set", xamo, "Log", "qword", "1"}, 2, "unknown value type 'qword'"},
      {{"set", xamo, "Log", "dword", "-1"}, 2, "is not a 32-bit unsigned number"},
      {{"set", xamo, "Log", "dword", "4294967296"}, 2, "is not a 32-bit unsigned number"},
      {{"get", xamo, "Missing"}, 1, "no value 'Missing'"},
      {{"set", xamo + "]\n\"Log\"=dword:00000001\n[x", "V", "dword", "1"}, 2, "the key path holds a control character"},
      {{"set", xamo, "a\rb", "string", "x"}, 2, "the value name holds a control character"},
      {{"get", xamo}, 2, "usage:"},
      {{"frobnicate"}, 2, "usage:"},
  };
  for (const auto& c : cases) {
    const auto result = reg(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args[0];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  const auto unknown = run_process(app_binary("cadenzo-cli"), {"fly"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("unknown command 'fly'"), std::string::npos);
}

TEST(CliRegistry, ARegistryFileOverTheLimitIsRefusedWithAMessageAndLeftAlone) {
  namespace fs = std::filesystem;
  // The registry file is found under XDG_CONFIG_HOME. Any existing file is moved aside first and
  // put back at the end; the error_code keeps a missing file from throwing.
  const fs::path file = fs::path(std::getenv("XDG_CONFIG_HOME")) / "cadenzo" / "registry";
  const fs::path saved = file.string() + ".saved-by-test";
  std::error_code none;
  fs::rename(file, saved, none);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "[" << xamo << "]\n\"Log\"=dword:00000001\n";
  constexpr std::uintmax_t size = 40 * 1024 * 1024;  // sparse: no disk space taken
  // 40 * 1024 * 1024 = 41943040 bytes, the figure the message must quote, which is above the 16 MB
  // limit.
  fs::resize_file(file, size);
  const auto written_at = fs::last_write_time(file);

  const auto set = reg({"set", xamo, "Log", "dword", "2"});
  EXPECT_EQ(set.exit_code, 3);
  EXPECT_NE(set.err.find("holds 41943040 bytes, more than the 16 MB a registry file may"), std::string::npos)
      << set.err;
  const auto get = reg({"get", xamo, "Log"});
  EXPECT_EQ(get.exit_code, 1);
  EXPECT_NE(get.err.find("it is neither read nor changed"), std::string::npos) << get.err;
  // An unchanged size and modification time show that neither command wrote to the file.
  EXPECT_EQ(fs::file_size(file), size);
  EXPECT_EQ(fs::last_write_time(file), written_at);

  fs::remove(file);
  fs::rename(saved, file, none);
}

}  // namespace
}  // namespace cadenzo
