// The waveform's figures, on a 60-minute 128 kbit/s MP3 (made once by sox and lame):
//   ScanWhole          the background scan from start to the last slot, every processor
//   FirstColumn        from the scan's start until the first column of a 480-pixel bar
//                      (7.5 s of the song) is known
//   CachedLoad         the kept waveform read back from the cache
//   BarPaint           the position bar, holding the whole waveform, painted on the
//                      headless 480x640 screen (the form's paint with only the bar dirty)
//   BarPaintDuringScan the same paint while a scan keeps both processors busy
// bench/waveform_bench.sh puts ScanWhole beside FFmpeg decoding the same file.
// WAVEFORM_BENCH_SONG names another song instead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio/peaks/peak_cache.h"
#include "audio/peaks/waveform_scan.h"
#include "audio/readers/media_file.h"
#include "base/host_path.h"
#include "bench/support/headless_world.h"
#include "bench/support/music_files.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "skin/form_impl.h"
#include "workflow/main_form/form_main.h"

namespace {

using namespace cadenzo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path work = "/tmp/cadenzo-waveform-bench";
const fs::path app = CADENZO_APP_DIR;

// WAVEFORM_BENCH_SONG names another song (bench/ffmpeg_reader_bench.sh gives a WebM).
fs::path song() {
  if (const char* other = std::getenv("WAVEFORM_BENCH_SONG")) return other;
  return bench::music_mp3(work, 3600);
}

struct Song {
  WString path;
  std::int64_t samples = 0;
  int rate = 0;
  double seconds() const { return static_cast<double>(samples) / rate; }
};

Song open_song() {
  Song s{from_host_path(song().string())};
  auto file = open_media_file(s.path);
  s.samples = file->reader().sample_count();
  s.rate = file->reader().sample_rate();
  return s;
}

std::shared_ptr<PeakTrack> scanned(const Song& s) {
  auto track = std::make_shared<PeakTrack>(s.seconds(), waveform_slots_per_second);
  WaveformScan scan(s.path, track, s.samples, s.rate);
  while (!scan.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return track;
}

void ScanWhole(benchmark::State& state) {
  const Song s = open_song();
  for (auto _ : state) {
    const auto start = Clock::now();
    auto track = scanned(s);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!track->complete()) state.SkipWithError("the scan did not complete");
  }
}
BENCHMARK(ScanWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void FirstColumn(benchmark::State& state) {
  const Song s = open_song();
  for (auto _ : state) {
    auto track = std::make_shared<PeakTrack>(s.seconds(), waveform_slots_per_second);
    const auto start = Clock::now();
    WaveformScan scan(s.path, track, s.samples, s.rate);
    std::vector<ColumnPeak> first(1);
    const double column = s.seconds() / 480;
    // Known once its last slot is: the scan fills a part from its start on.
    while (!track->is_known(static_cast<std::size_t>(column * waveform_slots_per_second) - 1)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    scan.cancel();
  }
}
BENCHMARK(FirstColumn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void CachedLoad(benchmark::State& state) {
  const Song s = open_song();
  const PeakCache cache(work / "cache");
  if (!cache.load(song(), s.seconds(), waveform_slots_per_second)) cache.store(song(), *scanned(s));
  for (auto _ : state) {
    auto track = cache.load(song(), s.seconds(), waveform_slots_per_second);
    if (!track) state.SkipWithError("nothing in the cache");
    benchmark::DoNotOptimize(track);
  }
}
BENCHMARK(CachedLoad)->Unit(benchmark::kMillisecond);

struct BarWorld : bench::HeadlessWorld {
  BarWorld() : HeadlessWorld((app / "skins/default/default.skin").c_str()) {
    skin->load_language(from_host_path((app / "English.lng").string()));
    platform::install_clock_wave_out();
    form = std::make_unique<FormMain>(*skin);
  }
  ~BarWorld() { form.reset(); }
  PositionBar& bar() { return form->panels().bar(); }
  void paint_bar() {
    bar().repaint();
    platform::send_message(form->window(), platform::msg::paint, 0, 0);
  }
  std::unique_ptr<FormMain> form;
};

void BarPaint(benchmark::State& state) {
  const Song s = open_song();
  BarWorld world;
  world.bar().set_song(s.seconds(), scanned(s));
  world.form->show_panel(MainPanel::listen_finish);
  world.bar().set_fractions(0.25, 0.5);
  for (auto _ : state) world.paint_bar();
}
BENCHMARK(BarPaint)->Unit(benchmark::kMicrosecond);

void BarPaintDuringScan(benchmark::State& state) {
  const Song s = open_song();
  BarWorld world;
  auto track = std::make_shared<PeakTrack>(s.seconds(), waveform_slots_per_second);
  world.bar().set_song(s.seconds(), track);
  world.form->show_panel(MainPanel::listen_finish);
  WaveformScan scan(s.path, track, s.samples, s.rate);
  for (auto _ : state) {
    world.bar().refresh_waveform();
    world.paint_bar();
    if (scan.done()) state.SkipWithError("the scan ended before the paints did");
  }
}
BENCHMARK(BarPaintDuringScan)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
