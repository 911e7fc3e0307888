/*
 * Tests the registry helpers. split_registry_path accepts the four upper-case roots tried here and
 * refuses HKEY_CURRENT_CONFIG, lower case and a path without a root. The DWORD and string readers
 * and writers report failure by returning false and leaving their output as it was, including when
 * a stored value has the wrong type or size. put_raw writes raw bytes of any type straight through
 * the user registry to set up those cases.
 */
#include "base/registry_access.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

using platform::Registry;
using platform::RegistryRoot;
using platform::RegistryType;

// Creates the key under the current-user root if needed and stores the bytes exactly as given, so
// values of the wrong type or length can exist for the readers to refuse.
void put_raw(WStringView subkey, WStringView name, RegistryType type, std::string_view bytes) {
  platform::RegistryKey key;
  Registry::user().create_key(RegistryRoot::current_user, subkey, key);
  std::vector<std::byte> data;
  for (char c : bytes) data.push_back(static_cast<std::byte>(c));
  Registry::user().set_value(key, name, type, data);
}

TEST(RegistryPath, Split) {
  struct Case {
    WString path;
    std::optional<RegistryRoot> root;
    WString subkey;
  };
  const Case cases[] = {
      {u"HKEY_CURRENT_USER\\Software\\XAMO", RegistryRoot::current_user, u"Software\\XAMO"},
      {u"HKEY_LOCAL_MACHINE\\System\\State\\Phone", RegistryRoot::local_machine, u"System\\State\\Phone"},
      {u"HKEY_CLASSES_ROOT\\x", RegistryRoot::classes_root, u"x"},
      {u"HKEY_USERS", RegistryRoot::users, u""},
      {u"HKEY_CURRENT_CONFIG\\x", std::nullopt, u""},
      {u"hkey_current_user\\x", std::nullopt, u""},
      {u"Software\\XAMO", std::nullopt, u""},
  };
  for (const auto& c : cases) {
    const auto split = split_registry_path(c.path);
    ASSERT_EQ(split.has_value(), c.root.has_value());
    if (!split) continue;
    EXPECT_EQ(split->root, *c.root);
    EXPECT_EQ(split->subkey, c.subkey);
  }
}

TEST(RegistryAccess, RoundTripsDwordsAndStrings) {
  ASSERT_TRUE(reg_write_dword(program_registry_key, u"Flicker", 0x12345678));
  std::uint32_t number = 0;
  ASSERT_TRUE(reg_read_dword(program_registry_key, u"Flicker", number));
  EXPECT_EQ(number, 0x12345678u);
  ASSERT_TRUE(reg_write_string(u"HKEY_CURRENT_USER\\Software\\XAMO\\XAMO Cadenzo", u"Language", u"\u0440\u0443\u0441"));
  WString text;
  ASSERT_TRUE(reg_read_string(u"HKEY_CURRENT_USER\\Software\\XAMO\\XAMO Cadenzo", u"Language", text));
  EXPECT_EQ(text, u"\u0440\u0443\u0441");
  ASSERT_TRUE(reg_write_string(program_registry_key, u"Empty", u""));
  text = u"was";
  // An empty stored string still reads as success and clears what the output held before.
  EXPECT_TRUE(reg_read_string(program_registry_key, u"Empty", text));
  EXPECT_EQ(text, u"");
}

TEST(RegistryAccess, FailuresLeaveTheOutputAlone) {
  std::uint32_t number = 99;
  WString text = u"kept";
  EXPECT_FALSE(reg_read_dword(u"HKEY_CURRENT_CONFIG\\Software", u"Log", number));
  EXPECT_FALSE(reg_read_string(u"HKEY_CURRENT_CONFIG\\Software", u"Log", text));
  EXPECT_FALSE(reg_write_string(u"HKEY_CURRENT_CONFIG\\Software", u"Log", u"x"));
  EXPECT_FALSE(reg_write_dword(u"HKEY_CURRENT_CONFIG\\Software", u"Log", 1));

  // Reading from a key that does not exist creates it and fails.
  EXPECT_FALSE(reg_read_dword(u"HKEY_CURRENT_USER\\Brand\\New", u"Log", number));
  EXPECT_TRUE(Registry::user().list().count(u"HKEY_CURRENT_USER\\Brand\\New"));

  // Each value has a type or size its reader must refuse: expandable and multi strings for the
  // string reader, a string and a one-byte DWORD for the DWORD reader.
  put_raw(u"Types", u"Expand", RegistryType::expand_string, std::string("a\0\0\0", 4));
  put_raw(u"Types", u"Multi", RegistryType::multi_string, std::string("a\0\0\0\0\0", 6));
  put_raw(u"Types", u"Text", RegistryType::string, std::string("1\0\0\0", 4));
  put_raw(u"Types", u"Short", RegistryType::dword, std::string("\x01", 1));
  EXPECT_FALSE(reg_read_string(u"HKEY_CURRENT_USER\\Types", u"Expand", text));
  EXPECT_FALSE(reg_read_string(u"HKEY_CURRENT_USER\\Types", u"Multi", text));
  EXPECT_FALSE(reg_read_dword(u"HKEY_CURRENT_USER\\Types", u"Text", number));
  EXPECT_FALSE(reg_read_dword(u"HKEY_CURRENT_USER\\Types", u"Short", number));
  // Every failure above left both outputs at their starting values.
  EXPECT_EQ(number, 99u);
  EXPECT_EQ(text, u"kept");
}

TEST(RegistryAccess, CallActiveFollowsThePhoneState) {
  // is_call_active reads Active Call Count under the phone state key: 2 means a call and 0 means
  // none. This first check needs the value unset or zero at the start.
  EXPECT_FALSE(is_call_active());
  const WString phone = u"HKEY_LOCAL_MACHINE\\System\\State\\Phone";
  ASSERT_TRUE(reg_write_dword(phone, u"Active Call Count", 2));
  EXPECT_TRUE(is_call_active());
  ASSERT_TRUE(reg_write_dword(phone, u"Active Call Count", 0));
  EXPECT_FALSE(is_call_active());
}

}  // namespace
}  // namespace cadenzo
