#pragma once
// The handheld's registry: a persistent tree of keys holding typed values, stored per
// user in one file that is replaced atomically under a file lock, so that another
// process (cadenzo-cli, a test) can change a value while the program runs and the
// program sees it at its next query.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cadenzo::platform {

enum class RegistryRoot { classes_root, local_machine, users, current_user };

enum class RegistryType : std::uint32_t {
  none = 0,
  string = 1,         // UTF-16LE text with its terminating zero
  expand_string = 2,  // the same, with %macros% for the reader to expand
  binary = 3,
  dword = 4,         // 32-bit little-endian number
  multi_string = 7,  // zero-terminated strings, then one more zero
};

enum class RegistryStatus : std::uint32_t {
  success = 0,
  not_found = 2,
  access_denied = 5,
  invalid_parameter = 87,
  more_data = 234,  // the buffer was too small; the query reports the size needed
};

struct RegistryValue {
  RegistryType type = RegistryType::none;
  std::vector<std::byte> data;
};

// What a value query reports: on success and on more_data, the value's type and size.
struct RegistryQuery {
  RegistryStatus status = RegistryStatus::not_found;
  RegistryType type = RegistryType::none;
  std::uint32_t size = 0;
};

// An open key: where it is. Keys have no other state; closing one is forgetting it.
struct RegistryKey {
  RegistryRoot root = RegistryRoot::current_user;
  std::u16string path;  // "Software\XAMO", normalised: no empty parts
};

// Thread-safe. Key and value names compare without regard to ASCII case, as on the
// device; the spelling of the first creation is kept.
class Registry {
 public:
  // The store of the current user: registry file in config_folder().
  static Registry& user();

  explicit Registry(std::filesystem::path file);

  // Opens the key, creating it (and its parents) when it does not exist yet.
  RegistryStatus create_key(RegistryRoot root, std::u16string_view subkey, RegistryKey& key);

  // Copies the value into `buffer` when it fits; otherwise reports more_data with the
  // size needed (the buffer is left alone). A missing value gives not_found.
  RegistryQuery query_value(const RegistryKey& key, std::u16string_view name, std::span<std::byte> buffer);

  RegistryStatus set_value(const RegistryKey& key, std::u16string_view name, RegistryType type,
                           std::span<const std::byte> data);
  RegistryStatus delete_value(const RegistryKey& key, std::u16string_view name);

  // All keys, for listing tools: full key path -> value names.
  std::map<std::u16string, std::vector<std::u16string>> list();

  const std::filesystem::path& file() const { return file_; }

  // What the store had to say since the last call (a damaged file put aside), for the
  // caller's log.
  std::vector<std::string> take_notices();

 private:
  struct Value {
    std::u16string name;
    RegistryValue value;
  };
  // A line of the file that was not understood, kept to be written back after the value
  // it followed (`after`, folded; empty: right after the key's line).
  struct KeptText {
    std::u16string after;
    std::string text;
  };
  struct Key {
    std::u16string path;                     // "HKEY_CURRENT_USER\Software\XAMO" as first created
    std::map<std::u16string, Value> values;  // by folded name
    std::vector<KeptText> kept;
  };
  using Tree = std::map<std::u16string, Key>;  // by folded full path

  // Re-reads the file when another process has replaced it since the last look.
  void refresh_locked();
  // Reads the newest file, applies `change` and writes the result back atomically,
  // all under the cross-process lock. `change` returns false to leave the file alone.
  template <typename Change>
  RegistryStatus modify_locked(Change&& change);

  // Before the first write over a file that held nothing readable: a copy beside it.
  void put_aside_damaged_locked();

  std::filesystem::path file_;
  std::mutex mutex_;  // guards tree_, leading_, unreadable_, notices_ and the file identity below
  Tree tree_;
  std::vector<std::string> leading_;  // kept lines before the first key
  bool unreadable_ = false;
  std::vector<std::string> notices_;
  struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtime_ns = -1;
    bool operator==(const FileIdentity&) const = default;
  } seen_;
};

// "HKEY_CURRENT_USER" and the other three root names.
std::u16string_view registry_root_name(RegistryRoot root);

// Key paths and value names hold no control characters (they would break the lines of
// the registry file); create_key and set_value refuse them with invalid_parameter.
bool valid_registry_name(std::u16string_view name);

}  // namespace cadenzo::platform
