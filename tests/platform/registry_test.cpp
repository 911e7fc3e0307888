#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/registry/registry_file.h"

namespace cadenzo::platform {
namespace {

std::filesystem::path test_file() { return std::filesystem::path(std::getenv("CADENZO_TEST_ROOT")) / "reg" / "registry"; }

std::vector<std::byte> bytes_of(std::string_view text) {
  std::vector<std::byte> out;
  for (char c : text) out.push_back(static_cast<std::byte>(c));
  return out;
}

TEST(Registry, QueryReportsMoreDataWithSizeAndTypeThenDelivers) {
  Registry registry(test_file());
  RegistryKey key;
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\XAMO", key), RegistryStatus::success);
  const std::byte four[4] = {std::byte{1}, std::byte{0}, std::byte{0}, std::byte{0}};
  ASSERT_EQ(registry.set_value(key, u"Log", RegistryType::dword, four), RegistryStatus::success);

  std::byte small[1]{std::byte{0x55}};
  auto query = registry.query_value(key, u"Log", small);
  EXPECT_EQ(query.status, RegistryStatus::more_data);
  EXPECT_EQ(query.type, RegistryType::dword);
  EXPECT_EQ(query.size, 4u);
  EXPECT_EQ(small[0], std::byte{0x55}) << "a too small buffer is left alone";

  std::byte big[8]{};
  query = registry.query_value(key, u"log", big);  // value names ignore case
  EXPECT_EQ(query.status, RegistryStatus::success);
  EXPECT_EQ(big[0], std::byte{1});

  EXPECT_EQ(registry.query_value(key, u"Missing", big).status, RegistryStatus::not_found);
}

TEST(Registry, CreateOrOpenMakesParentsAndKeepsTheFirstSpelling) {
  Registry registry(test_file());
  RegistryKey key;
  ASSERT_EQ(registry.create_key(RegistryRoot::local_machine, u"System\\State\\Phone", key), RegistryStatus::success);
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
  EXPECT_EQ(program.query_value(key, u"Language", buffer).status, RegistryStatus::not_found);

  const auto text = bytes_of(std::string("e\0n\0\0\0", 6));
  ASSERT_EQ(tool.set_value(key, u"Language", RegistryType::string, text), RegistryStatus::success);
  auto query = program.query_value(key, u"Language", buffer);
  ASSERT_EQ(query.status, RegistryStatus::success);
  EXPECT_EQ(query.type, RegistryType::string);
  EXPECT_EQ(query.size, 6u);

  // Writers merge: a value the program writes does not lose the tool's.
  const std::byte one[4] = {std::byte{1}};
  ASSERT_EQ(program.set_value(key, u"Log", RegistryType::dword, one), RegistryStatus::success);
  EXPECT_EQ(tool.query_value(key, u"Language", buffer).status, RegistryStatus::success);
  EXPECT_EQ(tool.query_value(key, u"Log", buffer).status, RegistryStatus::success);
  EXPECT_EQ(Registry(test_file()).delete_value(key, u"Log"), RegistryStatus::success);
  EXPECT_EQ(program.query_value(key, u"Log", buffer).status, RegistryStatus::not_found);
}

TEST(Registry, FileRoundTripKeepsEveryTypeAndSurvivesGarbage) {
  const std::vector<std::pair<std::u16string, RegistryValue>> values{
      {u"Number", {RegistryType::dword, bytes_of(std::string("\x78\x56\x34\x12", 4))}},
      {u"Text \"quoted\" \\ \n", {RegistryType::string, bytes_of(std::string("\xe4\0=\0\n\0\0\0", 8))}},
      {u"Expand", {RegistryType::expand_string, bytes_of(std::string("%\0\0\0", 4))}},
      {u"Multi", {RegistryType::multi_string, bytes_of(std::string("a\0\0\0\0\0", 6))}},
      {u"Odd", {RegistryType::string, bytes_of(std::string("abc", 3))}},
      {u"Empty", {RegistryType::binary, {}}},
  };
  const std::vector<RegistryFileKey> keys{{u"HKEY_CURRENT_USER\\Software\\XAMO", values}};
  const std::string text = format_registry_file(keys);
  const auto parsed = parse_registry_file(text);
  ASSERT_EQ(parsed.size(), 1u);
  ASSERT_EQ(parsed[0].values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(parsed[0].values[i].first, values[i].first);
    EXPECT_EQ(parsed[0].values[i].second.type, values[i].second.type);
    EXPECT_EQ(parsed[0].values[i].second.data, values[i].second.data) << i;
  }
  // Lines a person broke are skipped; the rest is still read.
  const auto damaged = parse_registry_file("\"Lost\"=dword:1\n[K]\n\"a\"=dword:zz\n\"b\"=hex(4):01,0\n\"c\n\"d\"=\"ok\"\n");
  ASSERT_EQ(damaged.size(), 1u);
  ASSERT_EQ(damaged[0].values.size(), 1u);
  EXPECT_EQ(damaged[0].values[0].first, u"d");
}

TEST(Registry, EveryAcceptedNameRoundTripsThroughTheFile) {
  const std::u16string names[] = {
      u"Software\\a]b", u"Software\\[x]", u"100%", u"%0041 stays", u"lone \xDC80 low", u"ends high \xD800",
      u"pair \xD83D\xDE00 kept", u"\xDFFF\xD800 reversed",
  };
  std::vector<RegistryFileKey> keys;
  for (const auto& name : names) {
    keys.push_back({u"HKEY_CURRENT_USER\\" + name, {{name, {RegistryType::dword, bytes_of(std::string(4, '\0'))}}}});
  }
  const auto parsed = parse_registry_file(format_registry_file(keys));
  ASSERT_EQ(parsed.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(parsed[i].path, keys[i].path) << i;
    ASSERT_EQ(parsed[i].values.size(), 1u) << i;
    EXPECT_EQ(parsed[i].values[0].first, names[i]) << i;
  }
  // A file written before the escapes keeps its meaning.
  EXPECT_EQ(parse_registry_file("[HKEY_CURRENT_USER\\100% sure]\n")[0].path, u"HKEY_CURRENT_USER\\100% sure");
}

TEST(Registry, ControlCharactersInNamesAreRefusedBeforeAnythingIsWritten) {
  std::filesystem::remove_all(test_file().parent_path());
  Registry registry(test_file());
  RegistryKey key;
  EXPECT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\X]\n[HKEY_CURRENT_USER\\Injected", key),
            RegistryStatus::invalid_parameter);
  EXPECT_FALSE(std::filesystem::exists(test_file()));
  ASSERT_EQ(registry.create_key(RegistryRoot::current_user, u"Software\\X", key), RegistryStatus::success);
  const auto before = std::filesystem::last_write_time(test_file());
  const std::byte data[4]{};
  for (const char16_t* name : {u"a\nb", u"tab\t", u"\x7F"}) {
    EXPECT_EQ(registry.set_value(key, name, RegistryType::dword, data), RegistryStatus::invalid_parameter);
  }
  EXPECT_EQ(std::filesystem::last_write_time(test_file()), before);
  for (const auto& [path, values] : registry.list()) {
    EXPECT_EQ(path.find(u"Injected"), std::u16string::npos);
    EXPECT_TRUE(values.empty());
  }
}

TEST(Registry, TheStoreIsPrivateToTheUser) {
  Registry registry(test_file());
  RegistryKey key;
  registry.create_key(RegistryRoot::current_user, u"X", key);
  EXPECT_EQ(std::filesystem::status(test_file().parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(test_file()).permissions() & (std::filesystem::perms::group_all |
                                                                  std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace cadenzo::platform
