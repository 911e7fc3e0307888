/*
 * Tests Registry, a key-value store kept in one text file, together with the functions that format
 * and parse that file. Two Registry objects on one path stand for two processes: each query must
 * see the other's writes, and each write must merge with what is on disk. Other tests write the
 * file by hand and check four cases. Unreadable lines must keep their place, a wholly unreadable
 * file is copied aside once, an oversized file is left untouched, and names with control
 * characters are refused.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/registry/registry_file.h"
#include "support/host_file.h"

namespace cadenzo::platform {
namespace {

using testing_support::read_host_file;

// The one file all these tests share; tests that need a known start remove its folder first.
std::filesystem::path test_file() {
  return std::filesystem::path(std::getenv("CADENZO_TEST_ROOT")) / "reg" / "registry";
}

// Copies each char as one byte, so callers build strings with embedded zeros with an explicit
// length.
std::vector<std::byte> bytes_of(std::string_view text) {
  std::vector<std::byte> out;
  for (char c : text) out.push_back(static_cast<std::byte>(c));
  return out;
}

TEST(Registry, QueryReportsMoreDataWithSizeAndTypeThenDelivers) {
  Registry registry(test_file());
  RegistryKey key;
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\XAMO", key), RegistryStatus::success);
  // A dword value given as its four raw bytes.
  const std::byte four[4] = {std::byte{1}, std::byte{0}, std::byte{0}, std::byte{0}};
  ASSERT_EQ(registry.set_value(key, u"Log", RegistryType::dword, four), RegistryStatus::success);

  std::byte small[1]{std::byte{0x55}};
  // The 1-byte buffer is too small for the 4-byte dword, so the call reports more_data with the
  // real type and size. A caller can then retry with enough room.
  auto query = registry.query_value(key, u"Log", small);
  EXPECT_EQ(query.status, RegistryStatus::more_data);
  EXPECT_EQ(query.type, RegistryType::dword);
  EXPECT_EQ(query.size, 4u);
  EXPECT_EQ(small[0], std::byte{0x55}) << "a too small buffer is left alone";

  std::byte big[8]{};
  query = registry.query_value(key, u"log", big);  // value names ignore case
  EXPECT_EQ(query.status, RegistryStatus::success);
  EXPECT_EQ(big[0], std::byte{1});

  // A name that does not exist gives not_found, whatever the buffer size.
  EXPECT_EQ(registry.query_value(key, u"Missing", big).status, RegistryStatus::not_found);
}

TEST(Registry, CreateOrOpenMakesParentsAndKeepsTheFirstSpelling) {
  Registry registry(test_file());
  RegistryKey key;
  // Creating a three-level path also creates the two keys above it.
  ASSERT_EQ(registry.create_key(RegistryRoot::local_machine, u"System\\State\\Phone", key), RegistryStatus::success);
  // This path differs from an existing key only in case, so it opens that key: nothing new is
  // listed and the first spelling stays.
  ASSERT_EQ(registry.create_key(RegistryRoot::local_machine, u"SYSTEM\\state", key), RegistryStatus::success);
  const auto keys = registry.list();
  EXPECT_TRUE(keys.count(u"HKEY_LOCAL_MACHINE\\System"));
  EXPECT_TRUE(keys.count(u"HKEY_LOCAL_MACHINE\\System\\State"));
  EXPECT_TRUE(keys.count(u"HKEY_LOCAL_MACHINE\\System\\State\\Phone"));
  EXPECT_FALSE(keys.count(u"HKEY_LOCAL_MACHINE\\SYSTEM\\state"));
}

TEST(Registry, ChangesByAnotherWriterAreSeenAtTheNextQuery) {
  // Two stores on one file stand for two processes.
  Registry program(test_file()), tool(test_file());
  RegistryKey key;
  program.create_key(RegistryRoot::current_user, u"Software\\XAMO", key);
  std::byte buffer[64];
  // The query runs before the tool writes, so a store that kept its first reading would miss the
  // later value.
  EXPECT_EQ(program.query_value(key, u"Language", buffer).status, RegistryStatus::not_found);

  // A UTF-16 string of two units plus a terminator, 6 bytes in all, which is the size the query
  // must report.
  const auto text = bytes_of(std::string("e\0n\0\0\0", 6));
  ASSERT_EQ(tool.set_value(key, u"Language", RegistryType::string, text), RegistryStatus::success);
  auto query = program.query_value(key, u"Language", buffer);
  ASSERT_EQ(query.status, RegistryStatus::success);
  EXPECT_EQ(query.type, RegistryType::string);
  EXPECT_EQ(query.size, 6u);

  // Writers merge: a value the program writes does not lose the tool's.
  const std::byte one[4] = {std::byte{1}};
  // The tool still finds its own Language after program writes, so the write merged with the file
  // instead of replacing it with program's own view.
  ASSERT_EQ(program.set_value(key, u"Log", RegistryType::dword, one), RegistryStatus::success);
  EXPECT_EQ(tool.query_value(key, u"Language", buffer).status, RegistryStatus::success);
  EXPECT_EQ(tool.query_value(key, u"Log", buffer).status, RegistryStatus::success);
  // A third, fresh store deletes the value, and program sees it gone at its next query without any
  // reload call.
  EXPECT_EQ(Registry(test_file()).delete_value(key, u"Log"), RegistryStatus::success);
  EXPECT_EQ(program.query_value(key, u"Log", buffer).status, RegistryStatus::not_found);
}

TEST(Registry, FileRoundTripKeepsEveryTypeAndSurvivesGarbage) {
  // Names with quotes, backslashes and a newline, odd-length string data and empty binary data
  // test the edges of the file format.
  const std::vector<std::pair<std::u16string, RegistryValue>> values{
      {u"Number", {RegistryType::dword, bytes_of(std::string("\x78\x56\x34\x12", 4))}},
      {u"Text \"quoted\" \\ \n", {RegistryType::string, bytes_of(std::string("\xe4\0=\0\n\0\0\0", 8))}},
      {u"Expand", {RegistryType::expand_string, bytes_of(std::string("%\0\0\0", 4))}},
      {u"Multi", {RegistryType::multi_string, bytes_of(std::string("a\0\0\0\0\0", 6))}},
      {u"Odd", {RegistryType::string, bytes_of(std::string("abc", 3))}},
      {u"Empty", {RegistryType::binary, {}}},
  };
  RegistryFile file;
  file.keys.push_back({u"HKEY_CURRENT_USER\\Software\\XAMO", values, {}});
  const std::string text = format_registry_file(file);
  // Formatting then parsing must return each value's name, type and bytes, in their order.
  const auto parsed = parse_registry_file(text).keys;
  ASSERT_EQ(parsed.size(), 1u);
  ASSERT_EQ(parsed[0].values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(parsed[0].values[i].first, values[i].first);
    EXPECT_EQ(parsed[0].values[i].second.type, values[i].second.type);
    EXPECT_EQ(parsed[0].values[i].second.data, values[i].second.data) << i;
  }
  // Lines a person broke are not read as values, but kept where they stood; the rest is
  // still read.
  const std::string broken = "\"Lost\"=dword:1\n[K]\n\"a\"=dword:zz\n\"b\"=hex(4):01,0\n\"c\n\"d\"=\"ok\"\n; note\n";
  // Only "d"="ok" under [K] parses. The value before any key, the bad dword, the bad hex field and
  // the unclosed quote are kept as raw lines.
  const auto damaged = parse_registry_file(broken);
  // Some lines parsed, so the file counts as readable and is not put aside.
  EXPECT_FALSE(damaged.unreadable);
  ASSERT_EQ(damaged.keys.size(), 1u);
  ASSERT_EQ(damaged.keys[0].values.size(), 1u);
  EXPECT_EQ(damaged.keys[0].values[0].first, u"d");
  // The output is the header line, then the lines as they stood, with a blank line inserted after
  // the first 15 characters: the lone line before the first key, which is thereby set apart from
  // [K].
  EXPECT_EQ(format_registry_file(damaged), "; Cadenzo registry\n" + broken.substr(0, 15) + "\n" + broken.substr(15));
}

// Writes the text as given, in binary mode, creating parent folders, to set up a file by hand.
void write_whole(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Registry, LinesTheProgramCannotReadSurviveItsWritesInTheirPlace) {
  std::filesystem::remove_all(test_file().parent_path());
  const std::string person =
      "; my notes\n"
      "[HKEY_CURRENT_USER\\Software\\XAMO]\n"
      "\"Big\"=qword:0000000100000000\n"
      "\"Language\"=\"english\"\n"
      "\"Broken\"=\"no end\n"
      "\"List\"=hex(7):zz\n"
      "plain garbage \x01\x02 here\n"
      "\"Zoom\"=dword:00000002\n";
  write_whole(test_file(), person);
  Registry registry(test_file());
  RegistryKey key;
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\XAMO", key), RegistryStatus::success);
  const std::byte one[4] = {std::byte{1}};
  ASSERT_EQ(registry.set_value(key, u"Log", RegistryType::dword, one), RegistryStatus::success);
  const std::string after = read_host_file(test_file());
  // Broken, List and the garbage line stay behind Language, the value they followed, and the new
  // Log comes after them, before Zoom. The header now comes first, and a blank line separates the
  // person's comment from the key.
  EXPECT_EQ(after,
            "; Cadenzo registry\n; my notes\n\n[HKEY_CURRENT_USER\\Software\\XAMO]\n"
            "\"Big\"=qword:0000000100000000\n\"Language\"=\"english\"\n\"Broken\"=\"no end\n\"List\"=hex(7):zz\n"
            "plain garbage \x01\x02 here\n\"Log\"=dword:00000001\n\"Zoom\"=dword:00000002\n");
  // The value a kept line followed goes: the line stays, at its key's end.
  ASSERT_EQ(registry.delete_value(key, u"Language"), RegistryStatus::success);
  // With Language gone, its three kept lines move to the end of the key, after Zoom.
  EXPECT_NE(read_host_file(test_file()).find("\"Zoom\"=dword:00000002\n\"Broken\"=\"no end\n"), std::string::npos);
  // Only a file with nothing readable is copied aside.
  for (const auto& entry : std::filesystem::directory_iterator(test_file().parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
        << "a readable file is not put aside";
}

TEST(Registry, AFileWithNothingReadableIsPutAsideOnceBeforeTheFirstWrite) {
  std::filesystem::remove_all(test_file().parent_path());
  // Binary bytes in which the parser finds no readable line.
  constexpr char bytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR binary \xff\xfe junk\n";
  // sizeof counts the literal's final zero, hence the -1; the explicit length keeps the zeros
  // embedded in the bytes.
  const std::string garbage(bytes, sizeof bytes - 1);
  write_whole(test_file(), garbage);
  Registry registry(test_file());
  RegistryKey key;
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\XAMO", key), RegistryStatus::success);
  const std::byte one[4] = {std::byte{1}};
  ASSERT_EQ(registry.set_value(key, u"Log", RegistryType::dword, one), RegistryStatus::success);
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(test_file().parent_path()))
    if (entry.path().filename().string().rfind("registry.damaged-", 0) == 0) copies.push_back(entry.path());
  // Exactly one copy exists, and it holds the bytes exactly as they were.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(read_host_file(copies[0]), garbage);
  const auto notices = registry.take_notices();
  ASSERT_EQ(notices.size(), 1u);
  // The notice names the copy's path; taking notices empties them, so a second take finds none.
  EXPECT_NE(notices[0].find(copies[0].string()), std::string::npos);
  EXPECT_TRUE(registry.take_notices().empty());
}

TEST(Registry, AFileOverTheLimitIsNeitherReadNorWrittenOverAndSaysSoOnce) {
  std::filesystem::remove_all(test_file().parent_path());
  const std::string start = "[HKEY_CURRENT_USER\\Software\\XAMO]\n\"Log\"=dword:00000001\n";
  write_whole(test_file(), start);
  constexpr std::uint64_t size = 40 * 1024 * 1024;  // sparse: no disk space taken
  // Makes sure the file is over the limit, whatever max_file_bytes is.
  static_assert(size > Registry::max_file_bytes);
  std::filesystem::resize_file(test_file(), size);
  const auto written_at = std::filesystem::last_write_time(test_file());
  Registry registry(test_file());
  EXPECT_TRUE(registry.list().empty());
  // The oversized file is not read: nothing is listed, and refused_size gives its length.
  EXPECT_EQ(registry.refused_size(), size);
  RegistryKey key;
  // Even creating a key is refused while the file is over the limit.
  EXPECT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\XAMO", key), RegistryStatus::access_denied);
  // The key is filled in by hand because create_key refused to.
  key = {RegistryRoot::current_user, u"Software\\XAMO"};
  const std::byte two[4] = {std::byte{2}};
  EXPECT_EQ(registry.set_value(key, u"Log", RegistryType::dword, two), RegistryStatus::access_denied);
  EXPECT_EQ(registry.delete_value(key, u"Log"), RegistryStatus::access_denied);
  // Unchanged size, write time and first bytes show that the store did not touch the file.
  EXPECT_EQ(std::filesystem::file_size(test_file()), size);
  EXPECT_EQ(std::filesystem::last_write_time(test_file()), written_at);
  std::string head(start.size(), '\0');
  std::ifstream(test_file(), std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, start);
  const auto notices = registry.take_notices();
  ASSERT_EQ(notices.size(), 1u) << "one notice for one file, however often it is refused";
  EXPECT_NE(notices[0].find(test_file().string()), std::string::npos);
  EXPECT_NE(notices[0].find(std::to_string(size)), std::string::npos);

  // Made small again, it is read and written as before.
  std::filesystem::resize_file(test_file(), start.size());
  // refused_size follows the file as it is now, so shrinking the file lifts the refusal without a
  // new Registry.
  EXPECT_EQ(registry.refused_size(), 0u);
  EXPECT_EQ(registry.set_value(key, u"Log", RegistryType::dword, two), RegistryStatus::success);
  EXPECT_NE(read_host_file(test_file()).find("\"Log\"=dword:00000002"), std::string::npos);

  // A change that would take it over the limit is not written: it would not be read again.
  const std::string full = "; Cadenzo registry\n\n[HKEY_CURRENT_USER\\Software\\XAMO]\n\"Big\"=\"" +
                           std::string(Registry::max_file_bytes - 120, 'x') + "\"\n";
  // The header, key line and quoting take 63 bytes, which leaves this file 57 bytes under the
  // limit. The 21-byte Log line fits, but the 63-byte line holding a 45-character name would pass
  // the limit.
  write_whole(test_file(), full);
  EXPECT_EQ(registry.set_value(key, u"Log", RegistryType::dword, two), RegistryStatus::success);
  EXPECT_EQ(registry.set_value(key, u"A longer name for the value that does not fit", RegistryType::dword, two),
            RegistryStatus::access_denied);
  // Only the Log line was added; the refused write left the file as it was.
  EXPECT_EQ(std::filesystem::file_size(test_file()), full.size() + std::string("\"Log\"=dword:00000002\n").size());
  std::filesystem::remove_all(test_file().parent_path());
}

TEST(Registry, TemporaryFilesOfGoneWritersGoAtTheNextWriteAndLiveOnesStay) {
  std::filesystem::remove_all(test_file().parent_path());
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const auto folder = test_file().parent_path();
  // The ended child's file must go. pid 1 is a running process, so its file stays, and a suffix
  // that is not a number is not claimed.
  const auto gone = folder / ("registry.tmp." + std::to_string(child));
  const auto live = folder / "registry.tmp.1";
  const auto foreign = folder / "registry.tmp.notes";
  for (const auto& path : {gone, live, foreign}) write_whole(path, "left");
  Registry registry(test_file());
  RegistryKey key;
  // create_key is the write that triggers the cleanup.
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\XAMO", key), RegistryStatus::success);
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(foreign));
}

TEST(Registry, EveryAcceptedNameRoundTripsThroughTheFile) {
  // Names with brackets, percent signs and unpaired or reversed UTF-16 surrogates, all of which
  // the file must carry so that they read back unchanged.
  const std::u16string names[] = {
      u"Software\\a]b",
      u"Software\\[x]",
      u"100%",
      u"%0041 stays",
      u"lone \xDC80 low",
      u"ends high \xD800",
      u"pair \xD83D\xDE00 kept",
      u"\xDFFF\xD800 reversed",
  };
  RegistryFile file;
  auto& keys = file.keys;
  for (const auto& name : names) {
    // One key per name, holding a value of the same name, so both key paths and value names make
    // the round trip.
    keys.push_back(
        {u"HKEY_CURRENT_USER\\" + name, {{name, {RegistryType::dword, bytes_of(std::string(4, '\0'))}}}, {}});
  }
  const auto parsed = parse_registry_file(format_registry_file(file)).keys;
  ASSERT_EQ(parsed.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(parsed[i].path, keys[i].path) << i;
    ASSERT_EQ(parsed[i].values.size(), 1u) << i;
    EXPECT_EQ(parsed[i].values[0].first, names[i]) << i;
  }
  // A file written before the escapes keeps its meaning.
  EXPECT_EQ(parse_registry_file("[HKEY_CURRENT_USER\\100% sure]\n").keys[0].path, u"HKEY_CURRENT_USER\\100% sure");
}

TEST(Registry, ControlCharactersInNamesAreRefusedBeforeAnythingIsWritten) {
  std::filesystem::remove_all(test_file().parent_path());
  Registry registry(test_file());
  RegistryKey key;
  // A newline in the path would put a fake key header on a line of its own, so the call is refused
  // and no file is created.
  EXPECT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\X]\n[HKEY_CURRENT_USER\\Injected", key),
            RegistryStatus::invalid_parameter);
  EXPECT_FALSE(std::filesystem::exists(test_file()));
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\X", key), RegistryStatus::success);
  // The file exists now, and its write time shows whether any of the refused names below caused a
  // write.
  const auto before = std::filesystem::last_write_time(test_file());
  const std::byte data[4]{};
  // Newline, tab and DEL are each refused as value names.
  for (const char16_t* name : {u"a\nb", u"tab\t", u"\x7F"}) {
    EXPECT_EQ(registry.set_value(key, name, RegistryType::dword, data), RegistryStatus::invalid_parameter);
  }
  EXPECT_EQ(std::filesystem::last_write_time(test_file()), before);
  // No key holds Injected, and no key has a value.
  for (const auto& [path, values] : registry.list()) {
    EXPECT_EQ(path.find(u"Injected"), std::u16string::npos);
    EXPECT_TRUE(values.empty());
  }
}

TEST(Registry, TheStoreIsPrivateToTheUser) {
  Registry registry(test_file());
  RegistryKey key;
  registry.create_key(RegistryRoot::current_user, u"X", key);
  // The folder must be read, write and execute for its owner only, and the file must grant nothing
  // to group or others.
  EXPECT_EQ(std::filesystem::status(test_file().parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(test_file()).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace cadenzo::platform
