#pragma once
// PeakCache: songs' waveforms kept between runs, one file per song in a folder of its
// own. An entry is keyed by the song's identity (its path, device and inode), size and
// modification time, so a changed or replaced song is scanned again. Entries carry a
// version and a checksum: a damaged, foreign or stale entry is ignored (and later
// overwritten), never trusted. Past the size limit the least recently used entries go
// first. Any thread; concurrent writers of one entry each write a file of their own
// and the last rename wins. Entries name the songs, so the folder (0700) and its entries
// (0600) are for the user alone; an entry is read only when it is a plain file, never
// through a link, and nothing put in its place can make a load wait.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "audio/peaks/peak_track.h"

namespace cadenzo {

class PeakCache {
 public:
  static constexpr std::uintmax_t default_limit = std::uintmax_t{64} << 20;

  explicit PeakCache(std::filesystem::path folder, std::uintmax_t limit_bytes = default_limit);

  // The song's complete track at `slots_per_second` with `slot_count` slots, when an
  // entry for the song as it is now holds one; nothing otherwise.
  std::shared_ptr<PeakTrack> load(const std::filesystem::path& song, double seconds, int slots_per_second) const;
  // Keeps a complete track for the song (an incomplete one is not kept), then prunes.
  bool store(const std::filesystem::path& song, const PeakTrack& track) const;
  // Removes the least recently used entries until the folder is within the limit.
  void prune() const;

  // The entry's file for a song (whether it exists or not).
  std::filesystem::path entry_for(const std::filesystem::path& song) const;

 private:
  std::filesystem::path folder_;
  std::uintmax_t limit_;
};

}  // namespace cadenzo
