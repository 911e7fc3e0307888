/*
 * Reads and writes DWORD and string values in the user's registry store by textual path. Each call
 * splits the path into root and subkey, opens the key with create-or-open, queries or sets the
 * value, then moves any notices the store collected into the log. Reads first probe with a
 * one-byte buffer to learn the type and size, then read again into a buffer of that size.
 */
#include "base/registry_access.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "platform/system/utf.h"

namespace cadenzo {

namespace {

using platform::Registry;
using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryStatus;
using platform::RegistryType;

// What the store noticed (a damaged file put aside) goes to the log. The notices are
// taken before logging, so the log's own look at the registry finds none.
void log_registry_notices() {
  // The loop body, and with it get_log(), runs only when there are notices to log.
  for (const auto& line : Registry::user().take_notices()) get_log() << platform::utf8_to_utf16(line) << "\n";
}

bool open_key(WStringView path, RegistryKey& key) {
  auto split = split_registry_path(path);
  // create_key makes a missing key, so even a read that then fails can leave a new empty key
  // behind.
  const bool opened = split && Registry::user().create_key(split->root, split->subkey, key) == RegistryStatus::success;
  log_registry_notices();
  return opened;
}

}  // namespace

std::optional<RegistryPath> split_registry_path(WStringView path) {
  static constexpr std::array<RegistryRoot, 4> roots{RegistryRoot::classes_root, RegistryRoot::local_machine,
                                                     RegistryRoot::users, RegistryRoot::current_user};
  for (auto root : roots) {
    const WStringView name = platform::registry_root_name(root);
    if (path.substr(0, name.size()) != name) continue;
    // The subkey starts after the root name and one more character, the separator.
    const WStringView rest = path.size() > name.size() ? path.substr(name.size() + 1) : WStringView();
    return RegistryPath{root, WString(rest)};
  }
  return std::nullopt;
}

bool reg_read_dword(WStringView path, WStringView name, std::uint32_t& value) {
  RegistryKey key;
  if (!open_key(path, key)) return false;
  std::byte probe[1];
  const auto first = Registry::user().query_value(key, name, probe);
  // A value that fits in the one-byte probe reports success rather than more_data and is refused
  // here, as is any type other than dword.
  if (first.status != RegistryStatus::more_data || first.type != RegistryType::dword) return false;
  std::vector<std::byte> data(first.size);
  const auto second = Registry::user().query_value(key, name, data);
  if (second.status != RegistryStatus::success || second.type != RegistryType::dword || data.size() < 4) return false;
  std::uint32_t number;
  std::memcpy(&number, data.data(), 4);  // little-endian, as stored
  value = number;
  return true;
}

bool reg_read_string(WStringView path, WStringView name, WString& value) {
  RegistryKey key;
  if (!open_key(path, key)) return false;
  std::byte probe[1];
  const auto first = Registry::user().query_value(key, name, probe);
  // A probe that succeeds means the stored data fits in one byte, which is read as an empty string
  // whatever its type.
  if (first.status == RegistryStatus::success) {
    value.clear();
    return true;
  }
  if (first.status != RegistryStatus::more_data || first.type != RegistryType::string) return false;
  // The vector starts zero-filled, so unless the query writes them, the two extra bytes give the
  // loop below a zero unit past the reported data.
  std::vector<std::byte> data(first.size + 2);  // one more code unit than reported
  const auto second = Registry::user().query_value(key, name, data);
  if (second.status != RegistryStatus::success || second.type != RegistryType::string) return false;
  WString text;
  // Units are rebuilt low byte first and stop at the first zero unit: bytes 41 00 42 00 00 00 give
  // the units 0x0041 and 0x0042; an odd last byte is ignored.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto unit =
        static_cast<char16_t>(std::to_integer<unsigned>(data[i]) | (std::to_integer<unsigned>(data[i + 1]) << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  value = std::move(text);
  return true;
}

bool reg_write_string(WStringView path, WStringView name, WStringView value) {
  RegistryKey key;
  if (!open_key(path, key)) return false;
  std::vector<std::byte> data;
  data.reserve((value.size() + 1) * 2);
  for (char16_t unit : value) {
    data.push_back(static_cast<std::byte>(unit & 0xFF));
    data.push_back(static_cast<std::byte>(unit >> 8));
  }
  // The stored data always ends in one zero unit, so two code units are written as six bytes.
  data.insert(data.end(), 2, std::byte{0});
  const bool written = Registry::user().set_value(key, name, RegistryType::string, data) == RegistryStatus::success;
  log_registry_notices();
  return written;
}

bool reg_write_dword(WStringView path, WStringView name, std::uint32_t value) {
  RegistryKey key;
  if (!open_key(path, key)) return false;
  std::byte data[4];
  // Stored low byte first: 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
  const bool written = Registry::user().set_value(key, name, RegistryType::dword, data) == RegistryStatus::success;
  log_registry_notices();
  return written;
}

bool is_call_active() {
  std::uint32_t count = 0;
  // Any failure to read the count, a missing value included, counts as no active call.
  return reg_read_dword(u"HKEY_LOCAL_MACHINE\\System\\State\\Phone", u"Active Call Count", count) && count != 0;
}

}  // namespace cadenzo
