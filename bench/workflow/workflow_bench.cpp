// The workflow's figures, in one process on the headless screen (480x640, the shipped
// skin, English, silent sound on the clock):
//   StartUpToFirstFrame      skin, language, FormMain, settings (a small music folder)
//                            and the first full paint, as start-up does them
//   ListAndPaint5000Files    a folder of 5,000 songs opened in the browser and the
//                            form painted
//   FirstBufferAfterDelay    from the start delay's preview start to the first bytes
//                            the sound device takes (3- and 60-minute MP3)
//   SaveThroughForm          a 30 s fragment of a 3-minute MP3 through FormConverting,
//   CliCut                   and the same fragment through cadenzo-cli cut
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/settings.h"
#include "base/device_quirks.h"
#include "base/host_path.h"
#include "bench/support/headless_world.h"
#include "bench/support/music_files.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/sound/wave_out_driver.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "skin/form_impl.h"
#include "skin/language.h"
#include "skin/properties.h"
#include "workflow/dialogs/form_converting.h"
#include "workflow/main_form/form_main.h"

namespace {

using namespace cadenzo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path work = "/tmp/cadenzo-workflow-bench";
const fs::path app = CADENZO_APP_DIR;

int run(const std::vector<std::string>& argv) { return bench::run_quietly(argv); }

// Something music-like as MP3, made once.
fs::path song(int seconds) { return bench::music_mp3(work, seconds); }

fs::path folder_of_songs(int count) {
  const fs::path folder = work / ("songs" + std::to_string(count));
  if (!fs::exists(folder)) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) std::ofstream(folder / ("track " + std::to_string(100000 + i) + ".mp3"));
  }
  return folder;
}

platform::Size screen() {
  const ScreenInfo info = screen_info();
  return {info.width, info.height};
}

// The program's world on this thread: a headless 480x640 Pocket PC with soft keys, the
// shipped skin in English, silent sound on the clock.
struct World : bench::HeadlessWorld {
  World() : HeadlessWorld((app / "skins/default/default.skin").c_str()) {
    skin->load_language(from_host_path((app / "English.lng").string()));
    platform::install_clock_wave_out();
  }
  std::unique_ptr<Properties> load_skin() {
    auto loaded = std::make_unique<Properties>(from_host_path((app / "skins/default/default.skin").string()), screen(),
                                               platform::Size{0, 0});
    loaded->load_language(from_host_path((app / "English.lng").string()));
    return loaded;
  }
  void paint(Form& form) {
    form.impl().mark_all_dirty();
    platform::send_message(form.window(), platform::msg::paint, 0, 0);
    shell->compose();
  }
};

void StartUpToFirstFrame(benchmark::State& state) {
  World world;
  const fs::path music = work / "music";
  fs::create_directories(music);
  std::ofstream(music / "one.mp3").close();  // an empty song
  setenv("HOME", work.c_str(), 1);
  for (auto _ : state) {
    auto skin = world.load_skin();
    auto form = std::make_unique<FormMain>(*skin);
    form->open_folder(from_host_path(music.string()));
    world.paint(*form);
    form.reset();
    skin.reset();
  }
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

void ListAndPaint5000Files(benchmark::State& state) {
  World world;
  const WString folder = from_host_path(folder_of_songs(5000).string());
  FormMain form(*world.skin);
  for (auto _ : state) {
    form.open_folder(u"/");
    form.open_folder(folder);
    world.paint(form);
  }
  state.counters["rows"] = form.panels().browser().row_count();
}
BENCHMARK(ListAndPaint5000Files)->Unit(benchmark::kMillisecond);

// Notes when the sound device first takes bytes.
class WatchedDriver : public platform::WaveOutDriver {
 public:
  class Stream : public platform::WaveOutStream {
   public:
    Stream(platform::WaveOutStream& inner, std::atomic<bool>& taken) : inner_(inner), taken_(taken) {}
    std::size_t render(std::uint8_t* out, std::size_t size) override {
      const std::size_t n = inner_.render(out, size);
      if (n > 0) taken_ = true;
      return n;
    }

   private:
    platform::WaveOutStream& inner_;
    std::atomic<bool>& taken_;
  };
  class Renderer : public platform::WaveOutRenderer {
   public:
    std::unique_ptr<Stream> stream;
    std::unique_ptr<platform::WaveOutRenderer> inner;
    ~Renderer() override { inner.reset(); }
  };
  std::unique_ptr<platform::WaveOutRenderer> open(const platform::WaveFormat& format,
                                                  platform::WaveOutStream& stream) override {
    auto renderer = std::make_unique<Renderer>();
    renderer->stream = std::make_unique<Stream>(stream, taken);
    renderer->inner = platform::clock_wave_out_driver()->open(format, *renderer->stream);
    return renderer;
  }
  std::atomic<bool> taken{false};
};

void FirstBufferAfterDelay(benchmark::State& state) {
  const WString path = from_host_path(song(static_cast<int>(state.range(0))).string());
  auto driver = std::make_shared<WatchedDriver>();
  platform::set_wave_out_driver(driver);
  Preview preview;
  for (auto _ : state) {
    driver->taken = false;
    const auto start = Clock::now();
    if (!preview.start(path, 0)) state.SkipWithError("no preview");
    while (!driver->taken) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    preview.stop();
  }
  platform::install_clock_wave_out();
}
BENCHMARK(FirstBufferAfterDelay)->Arg(180)->Arg(3600)->UseManualTime()->Unit(benchmark::kMillisecond);

void SaveThroughForm(benchmark::State& state) {
  World world;
  const fs::path source = song(180), target = work / "form.mp3";
  for (auto _ : state) {
    auto probe = open_media_file(from_host_path(source.string()));
    const SourceClock clock(probe->reader());
    FormConverting form(nullptr, *world.skin, from_host_path(source.string()), from_host_path(target.string()),
                        clock.units(60), clock.units(90));
    if (!form.run_conversion() || form.outcome() != conversion::Outcome::written) state.SkipWithError("not saved");
  }
}
BENCHMARK(SaveThroughForm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void CliCut(benchmark::State& state) {
  const fs::path source = song(180), target = work / "cli.mp3";
  for (auto _ : state) {
    if (run({(app / "cadenzo-cli").string(), "cut", source.string(), "--from", "60", "--to", "90", "--force", "-o",
             target.string()}) != 0) {
      state.SkipWithError("cut failed");
    }
  }
}
BENCHMARK(CliCut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
