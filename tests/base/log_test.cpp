/*
 * Exercises the program log, which the registry value Log switches on and off. While it is off
 * nothing is written. Each switch from off to on starts a new file in the owner-only state folder,
 * named after the program with a millisecond time stamp added. The helpers list that folder sorted
 * by name and read a log file back as UTF-16.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <vector>

#include "base/registry_access.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"
#include "support/host_file.h"

namespace cadenzo {
namespace {

std::vector<std::filesystem::path> log_files() {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(platform::state_folder(), ignored)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string text_of(const std::filesystem::path& file) {
  const std::string bytes = testing_support::read_host_file(file);
  // The first two bytes are skipped and the rest is taken as UTF-16 code units in host order; a
  // file of fewer than two bytes reads as empty.
  if (bytes.size() < 2) return {};
  return platform::utf16_to_utf8(
      std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
}

void set_log(std::uint32_t value) { ASSERT_TRUE(reg_write_dword(program_registry_key, u"Log", value)); }

TEST(Log, OffByDefaultAndEachSwitchingOnStartsANewFile) {
  get_log() << "nobody reads this\n";
  EXPECT_TRUE(log_files().empty());

  set_log(1);
  get_log() << "first " << 1 << "\n";
  auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // "<program>.txt" followed by the milliseconds since 1970.
  const std::string prefix = platform::module_file_name().filename().string() + ".txt";
  ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
  // Thirteen or more digits follow the prefix; while the digit count stays the same, log_files'
  // sort by name is also a sort by time.
  EXPECT_GE(name.size() - prefix.size(), 13u);
  EXPECT_EQ(name.find_first_not_of("0123456789", prefix.size()), std::string::npos);
  EXPECT_EQ(std::filesystem::status(platform::state_folder()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  set_log(0);
  get_log() << "dropped\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a later time stamp
  set_log(7);
  get_log() << "second\n";
  files = log_files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(text_of(files[0]), "first 1\n");
  EXPECT_EQ(text_of(files[1]), "second\n");
}

TEST(Log, ManyThreadsCanLogWhileTheSwitchFlips) {
  set_log(1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) get_log() << "thread " << t << " line " << i << "\n";
    });
  }
  // Writes 0, 1, 0, 1, 0 while the threads log, so logging must keep working as files are started
  // and dropped underneath it.
  for (int i = 0; i < 5; ++i) set_log(static_cast<std::uint32_t>(i % 2));
  for (auto& thread : threads) thread.join();
  set_log(1);
  get_log() << "end\n";
  const auto files = log_files();
  ASSERT_FALSE(files.empty());
  EXPECT_NE(text_of(files.back()).find("end\n"), std::string::npos);
}

}  // namespace
}  // namespace cadenzo
