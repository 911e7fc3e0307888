/*
 * Stores a registry tree in one text file shared with other processes. Each call takes the
 * object's mutex, and refresh_locked parses the file again only when its device, inode, size or
 * modification time differ from the last look. Keys and values are indexed by ASCII-lowercased
 * names, and the spelling of their first creation is kept. Changes go through modify_locked: it
 * takes an exclusive flock on a separate lock file, forces a fresh read, applies the change to the
 * tree, and writes the whole tree back through a temporary file named by the process id. Unparsed
 * lines are kept near the values they followed.
 */
#include "platform/registry/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/registry/registry_file.h"
#include "platform/system/host_folders.h"
#include "platform/system/leftover_files.h"
#include "platform/system/replace_file.h"
#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

// Indexed by RegistryRoot's underlying value, so the order must match the enum's.
constexpr std::u16string_view root_names[] = {u"HKEY_CLASSES_ROOT", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS",
                                              u"HKEY_CURRENT_USER"};

// Only A to Z are lowered; other letters keep their case and compare exactly.
std::u16string fold(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

// "HKEY_CURRENT_USER\Software\XAMO" from a root and a subkey with any separators.
std::u16string full_path(RegistryRoot root, std::u16string_view subkey) {
  std::u16string path(registry_root_name(root));
  size_t start = 0;
  while (start <= subkey.size()) {
    size_t end = subkey.find(u'\\', start);
    if (end == std::u16string_view::npos) end = subkey.size();
    if (end > start) {
      path += u'\\';
      path += subkey.substr(start, end - start);
    }
    start = end + 1;
  }
  return path;
}

// Holds the exclusive cross-process lock on the registry while it lives.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path) {
    // The registry file itself is replaced on every write, so a lock on it would cover the old
    // file; the lock lives on a separate file instead.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // Waits for other holders; a signal interrupting the wait retries, and any other error leaves
    // the lock not held.
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class ReadResult { missing, too_large, read };

// The whole file when it holds at most `limit` bytes, and what fstat says of the file
// opened (it may have been replaced since a look by name). Writers replace the file
// whole, so an open one never grows.
ReadResult read_at_most(const std::filesystem::path& path, std::uint64_t limit, std::string& text, struct stat& info) {
  // The size comes from the open descriptor, so the size checked and the bytes read belong to one
  // file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::missing;
  ReadResult result = ReadResult::missing;
  if (fstat(fd, &info) == 0) {
    result = static_cast<std::uint64_t>(info.st_size) > limit ? ReadResult::too_large : ReadResult::read;
  }
  if (result == ReadResult::read) {
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // End of file or an error stops reading, and text is cut to what arrived.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    text.resize(done);
  }
  close(fd);
  return result;
}

}  // namespace

std::u16string_view registry_root_name(RegistryRoot root) { return root_names[static_cast<int>(root)]; }

Registry& Registry::user() {
  // Function-local statics make creation and the leftover sweep happen once, on the first call,
  // even with several threads.
  static Registry& registry = []() -> Registry& {
    static Registry store(config_folder() / "registry");
    // What killed writers left behind goes at the first look.
    remove_leftover_files(store.file().parent_path(),
                          [](std::string_view name) { return pid_after_prefix(name, "registry.tmp."); });
    return store;
  }();
  return registry;
}

Registry::Registry(std::filesystem::path file) : file_(std::move(file)) {}

void Registry::refresh_locked() {
  const auto identity_of = [](const struct stat& info) {
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uint64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  };
  struct stat info {};
  FileIdentity now;
  // A missing file leaves now at its defaults, which equal a fresh seen_, so a store without a
  // file is not read on every call.
  if (stat(file_.c_str(), &info) == 0) now = identity_of(info);
  if (now == seen_) return;
  tree_.clear();
  leading_.clear();
  unreadable_ = false;
  refused_size_ = 0;
  // Recorded before reading, so a missing or refused file is not tried again until its identity
  // changes.
  seen_ = now;
  std::string text;
  const ReadResult read = read_at_most(file_, max_file_bytes, text, info);
  if (read == ReadResult::missing) return;
  seen_ = identity_of(info);  // the file read, should it have been replaced since the look above
  if (read == ReadResult::too_large) {
    refused_size_ = seen_.size;
    // The notice is queued once for each distinct oversized file, not on every refresh.
    if (!(seen_ == refused_)) {
      refused_ = seen_;
      notices_.push_back("ERROR: Registry: the file " + file_.string() + " holds " + std::to_string(seen_.size) +
                         " bytes, more than the " + std::to_string(max_file_bytes) +
                         " a registry file may; it is not read, and not written until it is smaller");
    }
    return;
  }
  RegistryFile file = parse_registry_file(text);
  leading_ = std::move(file.leading);
  unreadable_ = file.unreadable;
  for (auto& key : file.keys) {
    // Two spellings of one path in the file merge into one entry, whose path takes the later
    // spelling.
    auto& entry = tree_[fold(key.path)];
    entry.path = key.path;
    auto kept = key.kept.begin();
    // The parser counts, for each kept line, how many values came before it; this re-anchors each
    // line to the folded name of the last value before it, or to an empty name if none came
    // before.
    const auto keep_up_to = [&](std::size_t after_values, const std::u16string& anchor) {
      for (; kept != key.kept.end() && kept->after_values <= after_values; ++kept)
        entry.kept.push_back({anchor, std::move(kept->text)});
    };
    keep_up_to(0, {});
    for (std::size_t i = 0; i < key.values.size(); ++i) {
      auto& [name, value] = key.values[i];
      const std::u16string folded = fold(name);
      entry.values[folded] = Value{name, std::move(value)};
      keep_up_to(i + 1, folded);
    }
  }
}

void Registry::put_aside_damaged_locked() {
  if (!unreadable_) return;
  unreadable_ = false;
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  // Second-resolution local time; a clash within that second adds -2, -3 and so on.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path copy = file_;
  copy += std::string(".damaged-") + stamp;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(copy, error) && n < 100; ++n) {
    copy = file_;
    copy += std::string(".damaged-") + stamp + "-" + std::to_string(n);
  }
  const bool copied = std::filesystem::copy_file(file_, copy, error);
  notices_.push_back(std::string(copied ? "" : "ERROR: ") + "Registry: the file " + file_.string() +
                     " held nothing readable; " +
                     (copied ? "kept as " + copy.string() : "no copy: " + error.message()));
}

std::uint64_t Registry::refused_size() {
  std::lock_guard guard(mutex_);
  refresh_locked();
  return refused_size_;
}

std::vector<std::string> Registry::take_notices() {
  std::lock_guard guard(mutex_);
  return std::exchange(notices_, {});
}

template <typename Change>
RegistryStatus Registry::modify_locked(Change&& change) {
  if (!ensure_private_folder(file_.parent_path())) return RegistryStatus::access_denied;
  FileLock lock(file_.string() + ".lock");
  if (!lock.held()) return RegistryStatus::access_denied;
  seen_.mtime_ns = -2;  // force a fresh read of what other processes wrote
  refresh_locked();
  // A file over the size limit is neither changed nor overwritten.
  if (refused_size_ > 0) return RegistryStatus::access_denied;
  // change edits only tree_; any status other than success returns before anything is written.
  const RegistryStatus status = change();
  if (status != RegistryStatus::success) return status;
  put_aside_damaged_locked();
  RegistryFile file;
  file.leading = leading_;
  for (const auto& [folded, key] : tree_) {
    RegistryFileKey out{key.path, {}, {}};
    std::vector<KeptLine> orphans;
    for (const auto& line : key.kept) {
      // A line stays after the value it followed; one whose value is gone, at the key's end.
      const auto anchor = line.after.empty() ? key.values.begin() : key.values.find(line.after);
      if (!line.after.empty() && anchor == key.values.end()) {
        orphans.push_back({SIZE_MAX, line.text});
      } else {
        // The position counts the values up to and including the anchor, matching the parser's
        // count: a line after the first of three values gets 1.
        const auto position = line.after.empty() ? 0 : std::distance(key.values.begin(), anchor) + 1;
        out.kept.push_back({static_cast<std::size_t>(position), line.text});
      }
    }
    // Orders lines by position, keeping lines that share a position in their earlier order.
    std::stable_sort(out.kept.begin(), out.kept.end(),
                     [](const KeptLine& a, const KeptLine& b) { return a.after_values < b.after_values; });
    // Orphans are appended after the sort, in their own order, at the key's end.
    out.kept.insert(out.kept.end(), orphans.begin(), orphans.end());
    for (const auto& [folded_name, value] : key.values) out.values.emplace_back(value.name, value.value);
    file.keys.push_back(std::move(out));
  }
  remove_leftover_files(file_.parent_path(), [prefix = file_.filename().string() + ".tmp."](std::string_view name) {
    return pid_after_prefix(name, prefix);
  });
  const std::string text = format_registry_file(file);
  if (text.size() > max_file_bytes) {
    // Written, it would be refused at the next read.
    notices_.push_back("ERROR: Registry: not written: the file " + file_.string() + " would hold " +
                       std::to_string(text.size()) + " bytes, more than the " + std::to_string(max_file_bytes) +
                       " a registry file may");
    seen_.mtime_ns = -2;  // the tree holds the change that was not written
    return RegistryStatus::access_denied;
  }
  // A terminating signal takes the temporary file with it; the old file stays.
  const ReplaceResult written = replace_file(
      file_, text, {.temporary_suffix = ".tmp." + std::to_string(getpid()), .mode = 0600, .remove_on_signal = true});
  seen_.mtime_ns = -2;  // either way, the next look reads the file again
  if (!written) {
    notices_.push_back("ERROR: Registry: not written: " + file_.string() + ": " +
                       (written.interrupted ? std::string("interrupted") : std::strerror(written.error)));
  }
  return written ? RegistryStatus::success : RegistryStatus::access_denied;
}

RegistryStatus Registry::create_key(RegistryRoot root, std::u16string_view subkey, RegistryKey& key) {
  if (!valid_registry_name(subkey)) return RegistryStatus::invalid_parameter;
  const std::u16string path = full_path(root, subkey);
  std::lock_guard guard(mutex_);
  refresh_locked();
  // The stored path is the normalised full path minus the root name and its backslash; the
  // comparison adds 1 only when there is a subkey, so an empty subkey gives an empty path.
  key = {root, path.substr(registry_root_name(root).size() + (path.size() > registry_root_name(root).size()))};
  // An existing key is opened without taking the file lock or writing.
  if (tree_.count(fold(path))) return RegistryStatus::success;
  return modify_locked([&] {
    // Parents come into being with their child, as on the device.
    for (size_t end = path.find(u'\\');; end = path.find(u'\\', end + 1)) {
      const std::u16string prefix = path.substr(0, end);
      auto& entry = tree_[fold(prefix)];
      if (entry.path.empty()) entry.path = prefix;
      if (end == std::u16string::npos) break;
    }
    return RegistryStatus::success;
  });
}

RegistryQuery Registry::query_value(const RegistryKey& key, std::u16string_view name, std::span<std::byte> buffer) {
  std::lock_guard guard(mutex_);
  refresh_locked();
  const auto k = tree_.find(fold(full_path(key.root, key.path)));
  if (k == tree_.end()) return {RegistryStatus::not_found, RegistryType::none, 0};
  const auto v = k->second.values.find(fold(name));
  if (v == k->second.values.end()) return {RegistryStatus::not_found, RegistryType::none, 0};
  const auto& value = v->second.value;
  RegistryQuery result{RegistryStatus::success, value.type, static_cast<std::uint32_t>(value.data.size())};
  // A buffer that is too small gets only the needed size in result.size; an empty value copies
  // nothing.
  if (buffer.size() < value.data.size()) {
    result.status = RegistryStatus::more_data;
  } else if (!value.data.empty()) {
    std::memcpy(buffer.data(), value.data.data(), value.data.size());
  }
  return result;
}

RegistryStatus Registry::set_value(const RegistryKey& key, std::u16string_view name, RegistryType type,
                                   std::span<const std::byte> data) {
  if (!valid_registry_name(name)) return RegistryStatus::invalid_parameter;
  const std::u16string path = full_path(key.root, key.path);
  std::lock_guard guard(mutex_);
  return modify_locked([&] {
    const auto k = tree_.find(fold(path));
    if (k == tree_.end()) return RegistryStatus::not_found;  // deleted by another process meanwhile
    // Replaces any value of that name, together with its spelling; kept lines anchored to the
    // folded name stay with it.
    k->second.values[fold(name)] = Value{std::u16string(name), RegistryValue{type, {data.begin(), data.end()}}};
    return RegistryStatus::success;
  });
}

RegistryStatus Registry::delete_value(const RegistryKey& key, std::u16string_view name) {
  const std::u16string path = full_path(key.root, key.path);
  std::lock_guard guard(mutex_);
  return modify_locked([&] {
    const auto k = tree_.find(fold(path));
    // A removed value's kept lines lose their anchor, and modify_locked writes them at the key's
    // end.
    if (k == tree_.end() || k->second.values.erase(fold(name)) == 0) return RegistryStatus::not_found;
    return RegistryStatus::success;
  });
}

std::map<std::u16string, std::vector<std::u16string>> Registry::list() {
  std::lock_guard guard(mutex_);
  refresh_locked();
  std::map<std::u16string, std::vector<std::u16string>> result;
  for (const auto& [folded, key] : tree_) {
    // Keyed by the first-created spelling, so the listing follows that spelling's order rather
    // than the tree's folded order.
    auto& names = result[key.path];
    for (const auto& [folded_name, value] : key.values) names.push_back(value.name);
  }
  return result;
}

bool valid_registry_name(std::u16string_view name) {
  // Refuses C0 control characters and DEL; an empty name passes.
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace cadenzo::platform
