#include "audio/peaks/peak_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/replace_file.h"

namespace cadenzo {

namespace fs = std::filesystem;

namespace {

static_assert(sizeof(Peak) == 4, "an entry holds each slot as two 16-bit samples");
constexpr char magic[8] = {'C', 'D', 'Z', 'P', 'E', 'A', 'K', 'S'};
constexpr std::uint32_t format_version = 1;
constexpr const char* entry_extension = ".peaks";
constexpr const char* partial_extension = ".part";
// A partial file this old belongs to no writer any more.
constexpr auto abandoned_after = std::chrono::hours(1);

std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The entry's checksum: FNV-1a over 64-bit words (then the odd bytes), a few
// milliseconds for an hour's waveform.
std::uint64_t checksum_of(const char* data, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    hash ^= word;
    hash *= 0x100000001b3ull;
  }
  return fnv1a(data + i, size - i, hash);
}

// What makes an entry belong to the song as it is now.
struct SongKey {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
};

bool key_of(const fs::path& song, SongKey& key) {
  struct stat info {};
  if (::stat(song.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::error_code error;
  const fs::path absolute = fs::absolute(song, error);
  key.path = (error ? song : absolute).lexically_normal().string();
  key.device = static_cast<std::uint64_t>(info.st_dev);
  key.inode = static_cast<std::uint64_t>(info.st_ino);
  key.size = static_cast<std::uint64_t>(info.st_size);
  key.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return true;
}

class Writer {
 public:
  template <typename T>
  void put(const T& value) {
    const auto* bytes = reinterpret_cast<const char*>(&value);
    data.append(bytes, sizeof value);
  }
  void put_bytes(const void* bytes, std::size_t size) { data.append(static_cast<const char*>(bytes), size); }
  std::string data;
};

// The header both sides write and compare: everything up to the slots.
std::string header_of(const SongKey& key, std::uint32_t slots_per_second, std::uint64_t slot_count) {
  Writer w;
  w.put_bytes(magic, sizeof magic);
  w.put(format_version);
  w.put(slots_per_second);
  w.put(key.device);
  w.put(key.inode);
  w.put(key.size);
  w.put(key.modified_ns);
  w.put(slot_count);
  w.put(static_cast<std::uint32_t>(key.path.size()));
  w.put_bytes(key.path.data(), key.path.size());
  return w.data;
}

// An entry opened for reading: never through a link, and never waiting on what is not
// a plain file (a FIFO put in its place would block the open for ever). Mapped when it
// is a regular file of the expected size.
class EntryFile {
 public:
  EntryFile(const fs::path& path, std::uintmax_t expected_size) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd_ < 0) return;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<std::uintmax_t>(info.st_size) != expected_size) {
      return;
    }
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) return;
    data_ = static_cast<const char*>(mapped);
    size_ = static_cast<std::size_t>(info.st_size);
  }
  ~EntryFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
  }
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Marks the entry used now (its modification time), on the file that was read.
  void touch() const {
    const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (data_) ::futimens(fd_, times);
  }

 private:
  int fd_ = -1;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Creates the folder for this user alone, or closes an existing one of this user's to
// others: entries name the songs a person listens to. False for a folder that is not
// this user's.
bool make_private_folder(const fs::path& folder) {
  std::error_code error;
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid();
  if (ours && (info.st_mode & 077) != 0) ours = ::fchmod(fd, info.st_mode & 0700) == 0;
  ::close(fd);
  return ours;
}

}  // namespace

PeakCache::PeakCache(fs::path folder, std::uintmax_t limit_bytes) : folder_(std::move(folder)), limit_(limit_bytes) {}

fs::path PeakCache::entry_for(const fs::path& song) const {
  std::error_code error;
  const fs::path absolute = fs::absolute(song, error);
  const std::string path = (error ? song : absolute).lexically_normal().string();
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv1a(path.data(), path.size())));
  return folder_ / (std::string(name) + entry_extension);
}

std::shared_ptr<PeakTrack> PeakCache::load(const fs::path& song, double seconds, int slots_per_second) const {
  SongKey key;
  if (!key_of(song, key)) return nullptr;
  auto track = std::make_shared<PeakTrack>(seconds, slots_per_second);
  const std::string header = header_of(key, static_cast<std::uint32_t>(track->slots_per_second()), track->size());
  const std::uintmax_t expected = header.size() + track->size() * 4 + sizeof(std::uint64_t);
  const EntryFile file(entry_for(song), expected);
  if (file.size() != expected) return nullptr;
  const char* bytes = file.data();
  if (header.compare(0, header.size(), bytes, header.size()) != 0) return nullptr;
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes + expected - sizeof checksum, sizeof checksum);
  if (checksum != checksum_of(bytes, expected - sizeof checksum)) return nullptr;
  // Through a small buffer: the mapped slots need not be aligned for Peak.
  std::array<Peak, 4096> chunk;
  for (std::size_t first = 0; first < track->size(); first += chunk.size()) {
    const std::size_t count = std::min(chunk.size(), track->size() - first);
    std::memcpy(chunk.data(), bytes + header.size() + first * sizeof(Peak), count * sizeof(Peak));
    track->assign(first, std::span<const Peak>(chunk.data(), count));
  }
  // Used now: the last to go when the cache is pruned.
  file.touch();
  return track;
}

bool PeakCache::store(const fs::path& song, const PeakTrack& track) const {
  if (!track.complete()) return false;
  SongKey key;
  if (!key_of(song, key)) return false;
  if (!make_private_folder(folder_)) return false;
  std::string bytes = header_of(key, static_cast<std::uint32_t>(track.slots_per_second()), track.size());
  bytes.reserve(bytes.size() + track.size() * 4 + sizeof(std::uint64_t));
  for (const Peak& peak : track.snapshot()) {
    bytes.append(reinterpret_cast<const char*>(&peak.low), 2);
    bytes.append(reinterpret_cast<const char*>(&peak.high), 2);
  }
  const std::uint64_t checksum = checksum_of(bytes.data(), bytes.size());
  bytes.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);

  static std::atomic<unsigned> serial{0};
  // Readable by this user alone.
  const std::string suffix = "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + partial_extension;
  if (!platform::replace_file(entry_for(song), bytes, {.temporary_suffix = suffix, .mode = 0600})) return false;
  prune();
  return true;
}

void PeakCache::prune() const {
  struct Entry {
    fs::path path;
    std::uintmax_t size;
    fs::file_time_type used;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& item : fs::directory_iterator(folder_, error)) {
    std::error_code item_error;
    // Links are not followed: what they lead to is not the cache's.
    if (!fs::is_regular_file(item.symlink_status(item_error))) continue;
    const fs::path& path = item.path();
    const auto used = item.last_write_time(item_error);
    if (item_error) continue;
    if (path.extension() == partial_extension) {
      if (now - used > abandoned_after) fs::remove(path, item_error);
      continue;
    }
    if (path.extension() != entry_extension) continue;
    const std::uintmax_t size = item.file_size(item_error);
    if (item_error) continue;
    entries.push_back({path, size, used});
    total += size;
  }
  if (total <= limit_) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& entry : entries) {
    if (total <= limit_) break;
    if (fs::remove(entry.path, error)) total -= entry.size;
  }
}

}  // namespace cadenzo
