// "cadenzo-cli cut FILE ...": the ringtone conversion of the program, from the command
// line: the same fragment, format, level and fades the program saves.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "audio/encoder/output_format.h"
#include "audio/ffmpeg/ffmpeg_module.h"
#include "base/host_path.h"
#include "base/terminal_text.h"
#include "cli/audio_command_support.h"
#include "cli/audio_commands.h"
#include "cli/cut_options.h"
#include "cli/help_text.h"
#include "cli/registry_command.h"
#include "conversion/conversion_worker.h"
#include "conversion/output_plan.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {
namespace {

// Refuses a target that is the source or, without --force, any existing file.
int check_target(const WString& source, const WString& target, bool force) {
  const files::FileInfo info = files::file_info(target);
  const std::string shown = terminal_text(to_host_path(target));
  // File identity, not spelling: links and other spellings of the source are caught,
  // while a name that differs only in letter case is another file here.
  if (info.exists() && files::same_file(source, target)) {
    std::fprintf(stderr, "cadenzo-cli cut: '%s' is the source itself; choose another name\n", shown.c_str());
    return exit_refused;
  }
  if (info.is_folder()) {
    std::fprintf(stderr, "cadenzo-cli cut: '%s' is a folder\n", shown.c_str());
    return exit_write_failed;
  }
  if (info.exists() && !force) {
    std::fprintf(stderr, "cadenzo-cli cut: '%s' exists; add --force to replace it\n", shown.c_str());
    return exit_refused;
  }
  const WString folder = files::folder_part(target);
  if (!folder.empty() && !files::file_info(folder).is_folder()) {
    std::fprintf(stderr, "cadenzo-cli cut: the folder of '%s' does not exist\n", shown.c_str());
    return exit_write_failed;
  }
  return exit_ok;
}

void report_format_unavailable(OutputFormat format) {
  std::fprintf(stderr, "cadenzo-cli cut: cannot write %s files: FFmpeg's module did not load (%s)\n",
               platform::utf16_to_utf8(extension_of(format)).c_str(), ffmpeg::module_failure().c_str());
}

}  // namespace

int run_cut_command(const Arguments& args) {
  const auto options = parse_cut_options(args);
  if (!options) {
    std::fputs(usage_text(command_spec(Command::cut)).c_str(), stderr);
    return exit_usage;
  }
  const OutputFormat format = options->ringtone.format;
  auto source = open_input(options->input);
  if (!source) return exit_unreadable;
  MediaReader& reader = source->reader();
  const auto range = resolve_range(reader, options->from, options->to);
  if (!range) return exit_bad_range;

  const WString source_path = device_path(options->input);
  const WString target = options->output.empty()
                             ? conversion::make_unique_path(u"", files::base_name(source_path), extension_of(format))
                             : device_path(options->output);
  if (const int refused = check_target(source_path, target, options->force); refused != exit_ok) return refused;
  if (!format_available(format)) {
    report_format_unavailable(format);
    return exit_write_failed;
  }

  const int bitrate = options->bitrate
                          ? options->bitrate
                          : conversion::choose_output_bitrate(source->type_name(), reader.channels(), reader.bitrate(),
                                                              reader.sample_rate(), reader.bits_per_sample());
  if (!accepts_input_rate(format, reader.sample_rate())) {
    std::fprintf(stderr, "cadenzo-cli cut: '%s' has a sample rate of %d Hz, which cannot be converted to %s\n",
                 terminal_text(options->input).c_str(), reader.sample_rate(),
                 platform::utf16_to_utf8(extension_of(format)).c_str());
    return exit_bad_range;
  }
  const double needed = conversion::expected_output_bytes(reader, *range, bitrate);
  if (!conversion::has_room_for(target, needed)) {
    std::fprintf(stderr, "cadenzo-cli cut: not enough free space for '%s' (%.0f bytes needed)\n",
                 terminal_text(to_host_path(target)).c_str(), needed);
    return exit_write_failed;
  }

  catch_interrupt();
  conversion::Outcome outcome;
  std::int64_t frames = 0;
  {
    conversion::ConversionWorker worker(*source, *range, bitrate, target, options->ringtone);
    ProgressBar bar;
    worker.start();
    // The bar is brought up to date 20 times a second (it redraws only when its text
    // changes); the command goes on the moment the worker ends.
    while (!worker.wait_for(std::chrono::milliseconds(50))) {
      if (interrupted()) worker.request_stop();
      bar.show(worker.pass() <= 1 ? "pass 1/2" : "pass 2/2", worker.progress());
    }
    worker.wait();
    outcome = worker.outcome();
    frames = worker.decoded_frames();
    if (outcome == conversion::Outcome::written) bar.show("pass 2/2", 1.0);
  }
  switch (outcome) {
    case conversion::Outcome::written:
      std::printf("%s\n", shown_on_stdout(to_host_path(target)).c_str());
      // What was written, not what the header promised.
      if (format == OutputFormat::m4r && frames > iphone_longest_ringtone * reader.sample_rate()) {
        const std::int64_t ms = length_rounded_up(frames, reader.sample_rate(), 1000);
        std::fprintf(stderr,
                     "cadenzo-cli cut: warning: the ring tone lasts %lld.%03lld s; an iPhone refuses ring tones longer "
                     "than %.0f s\n",
                     static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000), iphone_longest_ringtone);
      }
      return exit_ok;
    case conversion::Outcome::stopped:
      std::fputs("cadenzo-cli cut: interrupted; nothing written\n", stderr);
      return exit_interrupted;
    case conversion::Outcome::unusable:
      std::fputs("cadenzo-cli cut: the range holds no sound that can be decoded\n", stderr);
      return exit_bad_range;
    case conversion::Outcome::format_unavailable: report_format_unavailable(format); return exit_write_failed;
    case conversion::Outcome::write_failed: break;
  }
  std::fprintf(stderr, "cadenzo-cli cut: could not write '%s'\n", terminal_text(to_host_path(target)).c_str());
  return exit_write_failed;
}

}  // namespace cadenzo::cli
