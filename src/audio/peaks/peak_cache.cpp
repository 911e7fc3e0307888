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

#include "platform/system/byte_reader.h"
#include "platform/system/byte_writer.h"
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

// The header both sides write and compare: everything up to the slots.
std::string header_of(const SongKey& key, std::uint32_t slots_per_second, std::uint64_t slot_count) {
  platform::ByteWriter out;
  out.chars(std::string_view(magic, sizeof magic));
  out.u32(format_version);
  out.u32(slots_per_second);
  out.u64(key.device);
  out.u64(key.inode);
  out.u64(key.size);
  out.i64(key.modified_ns);
  out.u64(slot_count);
  out.u32(static_cast<std::uint32_t>(key.path.size()));
  out.chars(key.path);
  return out.take();
}

// The whole entry: the header, each slot's low and high, and the checksum of both.
std::string entry_of(const SongKey& key, const PeakTrack& track) {
  platform::ByteWriter out;
  out.chars(header_of(key, static_cast<std::uint32_t>(track.slots_per_second()), track.size()));
  out.reserve(out.size() + track.size() * sizeof(Peak) + sizeof(std::uint64_t));
  for (const Peak& peak : track.snapshot()) {
    out.i16(peak.low);
    out.i16(peak.high);
  }
  out.u64(checksum_of(out.bytes().data(), out.size()));
  return out.take();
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
  platform::ByteReader in(std::string_view(file.data(), file.size()));
  if (in.chars(header.size()) != header) return nullptr;
  const auto slots = in.bytes(track->size() * sizeof(Peak));
  const std::uint64_t checksum = in.u64();
  if (!in.ok() || checksum != checksum_of(file.data(), expected - sizeof checksum)) return nullptr;
  std::array<Peak, 4096> chunk;
  for (std::size_t first = 0; first < track->size(); first += chunk.size()) {
    const std::size_t count = std::min(chunk.size(), track->size() - first);
    const std::uint8_t* at = slots.data() + first * sizeof(Peak);
    for (std::size_t i = 0; i < count; ++i, at += sizeof(Peak)) {
      chunk[i].low = static_cast<std::int16_t>(at[0] | at[1] << 8);
      chunk[i].high = static_cast<std::int16_t>(at[2] | at[3] << 8);
    }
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
  std::string bytes = entry_of(key, track);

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
