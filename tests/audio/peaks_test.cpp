// The waveform: the background scan against one plain decode of the song, the track's
// columns, and the cache that keeps a scan between runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "audio/peaks/peak_cache.h"
#include "audio/peaks/waveform_scan.h"
#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

// The song decoded once from its start, folded into slots the way the waveform shows
// them: each slot's lowest and highest sample of the mono mix-down.
std::vector<Peak> plain_peaks(const std::string& path, const PeakTrack& track) {
  const std::size_t slots = track.size();
  std::vector<Peak> peaks(slots);
  std::vector<bool> seen(slots);
  auto file = open_media_file(test::device(path));
  if (!file) return {};
  // From the song's first sample on its own time line (an encoder's delay is not sound).
  const std::int64_t first = file->seek_sample(0);  // may deliver a pre-roll first
  test::Collector sink;
  connect(&file->output(), &sink);
  while (file->reader().pump_seconds(1.0) && !file->reader().at_end()) {
  }
  connect(&file->output(), nullptr);
  const int channels = sink.format.channels;
  const std::size_t frames = sink.bytes.size() / sink.format.frame_bytes();
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int64_t sample = first + static_cast<std::int64_t>(f);
    if (sample < 0) continue;
    int sum = 0;
    for (int c = 0; c < channels; ++c) {
      std::int16_t v;
      std::memcpy(&v, sink.bytes.data() + (f * channels + c) * 2, 2);
      sum += v;
    }
    const auto value = static_cast<std::int16_t>(sum / channels);
    const auto slot = static_cast<std::size_t>(track.slot_of_sample(sample, sink.format.sample_rate));
    if (slot >= slots) break;
    if (!seen[slot]) peaks[slot] = {value, value};
    peaks[slot].low = std::min(peaks[slot].low, value);
    peaks[slot].high = std::max(peaks[slot].high, value);
    seen[slot] = true;
  }
  return peaks;
}

struct ScannedSong {
  std::shared_ptr<PeakTrack> track;
  std::int64_t samples = 0;
  int rate = 0;
};

ScannedSong scan(const std::string& path) {
  auto file = open_media_file(test::device(path));
  if (!file) return {};
  ScannedSong song;
  song.samples = file->reader().sample_count();
  song.rate = file->reader().sample_rate();
  song.track = std::make_shared<PeakTrack>(static_cast<double>(song.samples) / song.rate, waveform_slots_per_second);
  WaveformScan scan(test::device(path), song.track, song.samples, song.rate);
  while (!scan.done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return song;
}

struct ScanCase {
  const char* what;
  test::Tone tone;
  std::vector<std::string> command;  // IN and OUT as for encoded_with; empty: the WAV
  int tolerance;                     // a lossy decoder restarted at a seek may differ by this
  const char* extension = nullptr;   // of the file made; by default by its first letter
};

// Songs long enough to be scanned in parts, one a processor: where the parts join, the
// slots must be those of one plain decode.
TEST(WaveformScan, PartsJoinToWhatOnePlainDecodeGives) {
  const test::Tone long_noise{1, 16, 22050, WaveformScan::parallel_from_seconds + 10, 0.5, 440, true};
  const test::Tone long_stereo{2, 16, 44100, WaveformScan::parallel_from_seconds + 5, 0.5, 440, true};
  const std::vector<ScanCase> cases{
      {"WAV", long_stereo, {}, 0},
      {"MP3", long_noise, {"lame", "--quiet", "--cbr", "-b", "64", "IN", "OUT"}, 64},
      {"MP3 stereo", long_stereo, {"lame", "--quiet", "-V", "5", "IN", "OUT"}, 64},
      {"FLAC", long_noise, {"flac", "--silent", "-f", "-o", "OUT", "IN"}, 0},
      {"Ogg Vorbis", long_noise, {"oggenc", "-Q", "-o", "OUT", "IN"}, 64},
      // Through FFmpeg's module: Opus draws its noise anew after a seek.
      {"WebM Opus",
       long_stereo,
       {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "libopus", "-b:a", "96k", "OUT"},
       512,
       ".webm"},
      {"WMA", long_stereo, {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "wmav2", "OUT"}, 64, ".wma"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("scan_") + c.what[0] + c.what[1] + std::to_string(c.tone.channels);
    const std::string extension = c.extension        ? c.extension
                                  : c.what[0] == 'M' ? ".mp3"
                                  : c.what[0] == 'F' ? ".flac"
                                                     : ".ogg";
    const std::string path = c.command.empty() ? test::pcm_wav(name + ".wav", c.tone)
                                               : test::encoded_with(name + extension, c.tone, c.command);
    const ScannedSong song = scan(path);
    ASSERT_TRUE(song.track);
    ASSERT_TRUE(song.track->complete());
    const std::vector<Peak> plain = plain_peaks(path, *song.track);
    ASSERT_EQ(plain.size(), song.track->size());
    int worst = 0;
    std::size_t worst_slot = 0;
    for (std::size_t s = 0; s + 1 < plain.size(); ++s) {  // the last slot may be partly padding
      const Peak p = song.track->at(s);
      const int off = std::max(std::abs(p.low - plain[s].low), std::abs(p.high - plain[s].high));
      if (off > worst) {
        worst = off;
        worst_slot = s;
      }
    }
    EXPECT_LE(worst, c.tolerance) << "at slot " << worst_slot << " of " << plain.size();
  }
}

// A song longer than 16 MB of slots at 200 a second (about 5.8 hours) gets slots of
// two steps each; the parts still join to one plain decode.
TEST(WaveformScan, ASongLongerThanTheTracksMemoryAtFullResolutionIsScannedAtHalfOfIt) {
  const test::Tone six_hours{1, 16, 100, 6 * 3600.0, 0.5, 3, true};
  const std::string path = test::pcm_wav("scan_six_hours.wav", six_hours);
  const ScannedSong song = scan(path);
  ASSERT_TRUE(song.track);
  EXPECT_EQ(song.track->slot_span(), 2);
  EXPECT_LE(song.track->size() * 4, PeakTrack::max_bytes);
  ASSERT_TRUE(song.track->complete());
  const std::vector<Peak> plain = plain_peaks(path, *song.track);
  ASSERT_EQ(plain.size(), song.track->size());
  for (std::size_t s = 0; s < plain.size(); ++s) {
    const Peak p = song.track->at(s);
    ASSERT_TRUE(p.low == plain[s].low && p.high == plain[s].high) << "slot " << s;
  }
}

TEST(PeakTrack, NoLengthTakesMoreThanSixteenMegabytesAndTenHoursStillShow) {
  const PeakTrack ten_hours(10 * 3600.0, waveform_slots_per_second);
  EXPECT_EQ(ten_hours.slot_span(), 2);
  EXPECT_EQ(ten_hours.size(), 3'600'000u);  // 100 slots a second, 14.4 MB
  // What a FLAC header may claim: 2^36 - 1 samples at 1 Hz.
  for (const double seconds : {6.9e10, 1.0e15, 1.0e300}) {
    const PeakTrack claimed(seconds, waveform_slots_per_second);
    EXPECT_LE(claimed.size(), PeakTrack::max_slots) << seconds;
  }
  EXPECT_EQ(PeakTrack(std::numeric_limits<double>::infinity(), 200).size(), 0u);
  EXPECT_EQ(PeakTrack(std::nan(""), 200).size(), 0u);
  // A slot of the ten-hour track is 1/100 s: its columns read the slots they cover.
  PeakTrack track(10 * 3600.0, waveform_slots_per_second);
  track.set(track.slot_of_sample(5 * 3600 * 44100, 44100), {-100, 200});
  std::vector<ColumnPeak> columns(36000);
  track.columns(0, 10 * 3600.0, columns);
  EXPECT_TRUE(columns[18000].known);
  EXPECT_EQ(columns[18000].peak.high, 200);
  EXPECT_EQ(track.first_sample_of_slot(track.slot_of_sample(5 * 3600 * 44100, 44100), 44100), 5 * 3600 * 44100);
}

TEST(WaveformScan, ACancelStopsAtOnceAndLeavesTheRestUnknown) {
  const test::Tone tone{2, 16, 44100, 600, 0.5, 440, true};
  const std::string path = test::pcm_wav("scan_cancel.wav", tone);
  auto track = std::make_shared<PeakTrack>(tone.seconds, waveform_slots_per_second);
  bool finished = false;
  {
    WaveformScan scan(test::device(path), track, static_cast<std::int64_t>(tone.seconds * tone.sample_rate),
                      tone.sample_rate, [&] { finished = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    scan.cancel();
    EXPECT_FALSE(scan.done() && track->complete());
  }
  EXPECT_FALSE(finished);
  EXPECT_LT(track->known_count(), track->size());
}

TEST(PeakTrack, ColumnsGatherTheirSlotsAndTellWhatIsNotKnown) {
  PeakTrack track(1.0, 10);  // ten slots of 0.1 s
  for (std::size_t s = 0; s < 5; ++s) {
    track.set(s, {static_cast<std::int16_t>(-100 * int(s)), static_cast<std::int16_t>(100 * int(s))});
  }
  std::vector<ColumnPeak> columns(4);
  // From -0.5 s: one column before the song, one over slots 0-2 (half of it before),
  // one over slots 3-7 (5-7 unknown), one over 8-9 and after the end (unknown).
  track.columns(-0.5, 1.5, columns);
  EXPECT_FALSE(columns[0].known);
  ASSERT_TRUE(columns[1].known);
  EXPECT_EQ(columns[1].peak.low, -400);
  EXPECT_EQ(columns[1].peak.high, 400);
  EXPECT_FALSE(columns[3].known);
  // A column narrower than a slot shows the slot it falls in.
  std::vector<ColumnPeak> fine(10);
  track.columns(0.2, 0.3, fine);
  for (const ColumnPeak& c : fine) {
    ASSERT_TRUE(c.known);
    EXPECT_EQ(c.peak.high, 200);
  }
}

// Each test gets a cache folder and a song of its own.
class PeakCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(test::fixture_folder()) /
           ("peak_cache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "songs");
    song = root / "songs" / "song.wav";
    write_song(song, 440);
  }

  static void write_song(const fs::path& path, double frequency) {
    const test::Tone tone{1, 16, 8000, 2.0, 0.5, frequency};
    test::write_file(path.string(), test::wav_bytes(tone, test::synthesize(tone)));
  }

  static std::shared_ptr<PeakTrack> full_track(std::int16_t level) {
    auto track = std::make_shared<PeakTrack>(2.0, waveform_slots_per_second);
    for (std::size_t s = 0; s < track->size(); ++s) {
      track->set(s, {static_cast<std::int16_t>(-level), static_cast<std::int16_t>(level - int(s % 7))});
    }
    return track;
  }

  fs::path root;
  fs::path song;
};

TEST_F(PeakCacheTest, AStoredTrackComesBackWhileTheSongIsUnchanged) {
  const PeakCache cache(root / "cache");
  const auto track = full_track(1000);
  ASSERT_TRUE(cache.store(song, *track));
  const auto kept = cache.load(song, 2.0, waveform_slots_per_second);
  ASSERT_TRUE(kept);
  ASSERT_TRUE(kept->complete());
  for (std::size_t s = 0; s < track->size(); ++s) {
    ASSERT_EQ(kept->at(s).low, track->at(s).low);
    ASSERT_EQ(kept->at(s).high, track->at(s).high);
  }
  // An incomplete track is not kept.
  PeakTrack partial(2.0, waveform_slots_per_second);
  partial.set(0, {});
  EXPECT_FALSE(cache.store(root / "songs" / "other.wav", partial));
}

TEST_F(PeakCacheTest, AChangedMovedOrDifferentlySizedSongMissesTheCache) {
  const PeakCache cache(root / "cache");
  struct Change {
    const char* what;
    std::function<fs::path(const fs::path&)> apply;  // gives the song's path afterwards
  };
  const std::vector<Change> changes{
      {"written again",
       [](const fs::path& p) {
         write_song(p, 880);
         return p;
       }},
      {"touched",
       [](const fs::path& p) {
         fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
         return p;
       }},
      {"replaced by another file",
       [](const fs::path& p) {
         const fs::path other = p.parent_path() / "other.wav";
         write_song(other, 440);
         fs::rename(other, p);
         return p;
       }},
      {"a different length asked for", [](const fs::path& p) { return p; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ASSERT_TRUE(cache.store(song, *full_track(500)));
    ASSERT_TRUE(cache.load(song, 2.0, waveform_slots_per_second));
    const fs::path now = change.apply(song);
    const double seconds = std::string(change.what).starts_with("a different") ? 3.0 : 2.0;
    EXPECT_FALSE(cache.load(now, seconds, waveform_slots_per_second));
  }
}

TEST_F(PeakCacheTest, ADamagedOrForeignEntryIsIgnoredAndWrittenAgain) {
  const PeakCache cache(root / "cache");
  const fs::path entry = cache.entry_for(song);
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  const std::vector<Damage> damages{
      {"a flipped bit among the peaks", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
      {"cut short", [](std::string& b) { b.resize(b.size() - 9); }},
      {"a byte more", [](std::string& b) { b += '\0'; }},
      {"another version", [](std::string& b) { b[8] = 7; }},
      {"not ours at all", [](std::string& b) { b.assign(b.size(), 'x'); }},
      {"empty", [](std::string& b) { b.clear(); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    ASSERT_TRUE(cache.store(song, *full_track(800)));
    std::string bytes;
    {
      std::ifstream in(entry, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    damage.apply(bytes);
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(cache.load(song, 2.0, waveform_slots_per_second));
    ASSERT_TRUE(cache.store(song, *full_track(800)));
    EXPECT_TRUE(cache.load(song, 2.0, waveform_slots_per_second));
  }
}

TEST_F(PeakCacheTest, PastTheLimitTheLeastRecentlyUsedEntriesGo) {
  const auto track = full_track(300);
  const std::uintmax_t entry_size = [&] {
    const PeakCache probe(root / "probe");
    probe.store(song, *track);
    return fs::file_size(probe.entry_for(song));
  }();
  // Room for three entries.
  const PeakCache cache(root / "cache", entry_size * 3 + entry_size / 2);
  std::vector<fs::path> songs;
  for (int i = 0; i < 3; ++i) {
    songs.push_back(root / "songs" / ("s" + std::to_string(i) + ".wav"));
    write_song(songs.back(), 440);
    ASSERT_TRUE(cache.store(songs.back(), *track));
    // Each entry older than the next.
    fs::last_write_time(cache.entry_for(songs.back()), fs::file_time_type::clock::now() - std::chrono::minutes(10 - i));
  }
  // The oldest is used again, so the second oldest goes when a fourth arrives.
  ASSERT_TRUE(cache.load(songs[0], 2.0, waveform_slots_per_second));
  ASSERT_TRUE(cache.store(song, *track));
  EXPECT_TRUE(fs::exists(cache.entry_for(songs[0])));
  EXPECT_FALSE(fs::exists(cache.entry_for(songs[1])));
  EXPECT_TRUE(fs::exists(cache.entry_for(songs[2])));
  EXPECT_TRUE(fs::exists(cache.entry_for(song)));
}

}  // namespace
}  // namespace cadenzo
