// "cadenzo-cli cut FILE ...": the ringtone conversion of the program, from the command
// line: the same fragment, format, level and fades the program saves.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/encoder/output_format.h"
#include "base/host_path.h"
#include "base/terminal_text.h"
#include "cli/audio_command_support.h"
#include "cli/audio_commands.h"
#include "cli/cut_messages.h"
#include "cli/cut_options.h"
#include "cli/help_text.h"
#include "cli/registry_command.h"
#include "conversion/check_target.h"
#include "conversion/conversion_worker.h"
#include "conversion/output_plan.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {
namespace {

// -o as given, with the format's extension where it has none (a folder stays as it is,
// to be refused).
WString target_named(const std::string& output, OutputFormat format) {
  WString target = device_path(output);
  if (!files::extension(target).empty() || files::file_info(target).is_folder()) return target;
  if (target.empty() || target.back() != u'.') target += u'.';
  return target + WString(extension_of(format));
}

// The path from the root, for comparing a target with the song in any letter case.
WString absolute_path(WStringView path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(to_host_path(path), error);
  return error ? WString(path) : from_host_path(absolute.lexically_normal().string());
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
                             : target_named(options->output, format);
  const std::string shown = terminal_text(to_host_path(target));
  // The end of the song ends the ring tone.
  if (options->to && *options->to > reader.duration()) {
    std::fprintf(stderr, "cadenzo-cli cut: note: the song ends at %.3f s, before --to %.3f s; the cut ends there\n",
                 reader.duration(), *options->to);
  }

  const int bitrate = options->bitrate
                          ? options->bitrate
                          : conversion::choose_output_bitrate(source->type_name(), reader.channels(), reader.bitrate(),
                                                              reader.sample_rate(), reader.bits_per_sample());
  conversion::TargetPlan plan{.source = absolute_path(source_path), .target = absolute_path(target), .format = format};
  plan.seconds = static_cast<double>(range->count()) / reader.sample_rate();
  plan.bytes_needed = conversion::expected_output_bytes(reader, *range, bitrate);
  plan.may_replace = options->force;
  // An M4R too long for an iPhone is written, with a warning once its length is known.
  plan.long_m4r_wanted = true;
  if (const auto problem = conversion::check_target(plan); problem != conversion::TargetProblem::none) {
    std::fprintf(stderr, "cadenzo-cli cut: %s\n", target_problem_text(problem, shown, format).c_str());
    return target_problem_exit_code(problem);
  }
  if (!accepts_input_rate(format, reader.sample_rate())) {
    std::fprintf(stderr, "cadenzo-cli cut: '%s' has a sample rate of %d Hz, which cannot be converted to %s\n",
                 terminal_text(options->input).c_str(), reader.sample_rate(),
                 platform::utf16_to_utf8(extension_of(format)).c_str());
    return exit_bad_range;
  }

  catch_interrupt();
  conversion::Outcome outcome;
  WriteError error;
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
    error = worker.write_error();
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
    case conversion::Outcome::format_unavailable:
      std::fprintf(stderr, "cadenzo-cli cut: %s\n",
                   target_problem_text(conversion::TargetProblem::format_unavailable, shown, format).c_str());
      return exit_write_failed;
    case conversion::Outcome::write_failed: break;
  }
  std::fprintf(stderr, "cadenzo-cli cut: could not write '%s': %s\n", shown.c_str(), write_error_text(error).c_str());
  return exit_write_failed;
}

}  // namespace cadenzo::cli
