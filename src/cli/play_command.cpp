// "cadenzo-cli play FILE [--from T] [--to T] [--headless]": the preview chain of the
// program (reader, preview fader, player) until the fragment has been heard.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "audio/player/player_pcm.h"
#include "audio/stages/preview_fader.h"
#include "audio/stages/sample_window.h"
#include "cli/audio_command_support.h"
#include "cli/audio_commands.h"
#include "cli/help_text.h"
#include "cli/registry_command.h"
#include "cli/time_argument.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/backend/sdl/sound/sdl_wave_out.h"

namespace cadenzo::cli {
namespace {

struct PlayOptions {
  std::string input;
  std::optional<double> from, to;
  bool headless = false;
};

// Nothing (after saying why) for a time that is not one.
std::optional<PlayOptions> parse(const Arguments& args) {
  PlayOptions options;
  options.input = args.operands.at(0);
  for (const auto& [option, value] : args.options) {
    const std::string_view name = option->name;
    if (name == "--from" || name == "--to") {
      const auto time = time_argument("play", value);
      if (!time) return std::nullopt;
      (name == "--from" ? options.from : options.to) = time;
    } else if (name == "--headless") {
      options.headless = true;
    }
  }
  return options;
}

}  // namespace

int run_play_command(const Arguments& args) {
  const auto options = parse(args);
  if (!options) {
    std::fputs(usage_text(command_spec(Command::play)).c_str(), stderr);
    return exit_usage;
  }
  auto source = open_input(options->input);
  if (!source) return exit_unreadable;
  MediaReader& reader = source->reader();
  const auto range = resolve_range(reader, options->from, options->to);
  if (!range) return exit_bad_range;

  if (options->headless || !platform::install_sdl_wave_out()) {
    if (!options->headless) std::fputs("cadenzo-cli play: no sound card; playing silently on the clock\n", stderr);
    platform::install_clock_wave_out();
  }

  catch_interrupt();
  bool stopped = false;
  bool failed = false;
  {
    // The window ends the stream at the fragment's last sample; the player plays out
    // what it holds and finishes.
    const std::int64_t first = source->seek_sample(range->first);
    SampleWindow window(range->first - first, range->count());
    PreviewFader fader;
    PlayerPCM player;
    connect(&source->output(), &window);
    connect(&window, &fader);
    connect(&fader, &player);
    player.play();
    ProgressBar bar;
    const double fragment = static_cast<double>(range->count());
    while (!player.is_finished()) {
      if (interrupted()) {
        player.stop();
        stopped = true;
        break;
      }
      // What has been heard: the frames that went through the fader less those still
      // queued in the player.
      const double heard = static_cast<double>(fader.frames() - static_cast<std::int64_t>(player.unplayed_frames()));
      bar.show("playing", heard / fragment);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    failed = player.device_failed();
    // Under the stages' locks: no pull runs into the source once these return.
    connect(&fader, nullptr);
    connect(&window, nullptr);
    connect(&source->output(), nullptr);
  }
  if (stopped) return exit_interrupted;
  if (failed) {
    std::fputs("cadenzo-cli play: the sound device could not be opened for this format\n", stderr);
    return exit_write_failed;
  }
  return exit_ok;
}

}  // namespace cadenzo::cli
