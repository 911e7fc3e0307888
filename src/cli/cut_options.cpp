/*
 * Checks cut's options and stores them in CutOptions. parse_cut_options takes the first operand as
 * the song and passes each option with its value, in the order given, to take. take either stores
 * the value or reports it on standard error, which ends the parse. parse_cut_options then checks
 * --from against --to and takes the format from -o's extension when --format is absent.
 * level_given lives across all take calls, so an explicit --level wins over --lufs whichever comes
 * first.
 */
#include "cli/cut_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/terminal_text.h"
#include "cli/time_argument.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {
namespace {

// The whole text must be one finite number. "1.5x" stops early and "" does not parse. "inf" and
// "nan" parse but fail isfinite. from_chars also refuses a leading '+'. Each of these gives
// nothing.
std::optional<double> parse_number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// message is a printf format with at most one %s, filled with the value made fit for the terminal.
// Returning false lets take end with "return fail(...)".
bool fail(const char* message, const std::string& value = {}) {
  std::fprintf(stderr, message, terminal_text(value).c_str());
  return false;
}

// One option with its value; false after reporting a bad one.
bool take(CutOptions& options, std::string_view name, const std::string& value, bool& level_given) {
  conversion::RingtoneOptions& ringtone = options.ringtone;
  if (name == "--from" || name == "--to") {
    // A value that time_argument refuses ends the whole parse.
    const auto time = time_argument("cut", value);
    if (!time) return false;
    (name == "--from" ? options.from : options.to) = time;
  } else if (name == "-o") {
    options.output = value;
  } else if (name == "--bitrate") {
    if (value != "32" && value != "64") return fail("cadenzo-cli cut: --bitrate takes 32 or 64\n");
    // The value is given in kbit/s and stored in bit/s: "32" becomes 32000. Any other spelling,
    // "32.0" included, is refused.
    options.bitrate = value == "32" ? 32000 : 64000;
  } else if (name == "--format") {
    const auto format = format_named(platform::utf8_to_utf16(value));
    if (!format) return fail("cadenzo-cli cut: --format takes mp3, m4r or ogg, not '%s'\n", value);
    ringtone.format = *format;
  } else if (name == "--level") {
    const auto level = conversion::level_named(platform::utf8_to_utf16(value));
    if (!level) return fail("cadenzo-cli cut: --level takes peak or loudness, not '%s'\n", value);
    ringtone.level = *level;
    level_given = true;
  } else if (name == "--lufs") {
    const auto lufs = parse_number(value);
    // The bounds are inclusive: -70 and 0 are accepted, while "5" or "-80" is refused.
    if (!lufs || *lufs < -70 || *lufs > 0)
      return fail("cadenzo-cli cut: --lufs takes a loudness from -70 to 0, not '%s'\n", value);
    ringtone.loudness_target = *lufs;
    // A target says what is wanted: even loudness, unless --level says otherwise.
    if (!level_given) ringtone.level = conversion::Level::loudness;
  } else if (name == "--fade-in" || name == "--fade-out") {
    const auto seconds = parse_number(value);
    // 0 is accepted, as are fractions such as 0.5, up to an hour. A negative or non-numeric value
    // is refused.
    if (!seconds || *seconds < 0 || *seconds > 3600) {
      return fail("cadenzo-cli cut: a fade takes seconds (0, 0.5, 2 ...), not '%s'\n", value);
    }
    (name == "--fade-in" ? ringtone.fade_in : ringtone.fade_out) = *seconds;
  } else if (name == "--force") {
    options.force = true;
  }
  return true;
}

}  // namespace

std::optional<CutOptions> parse_cut_options(const Arguments& args) {
  CutOptions options;
  // The table gives cut exactly one operand, so after parse_arguments there is always an element
  // 0.
  options.input = args.operands.at(0);
  bool level_given = false;
  for (const auto& [option, value] : args.options) {
    if (!take(options, option->name, value, level_given)) return std::nullopt;
  }
  // Equal times are refused too, since --from 5 --to 5 would hold no sound.
  if (options.from && options.to && *options.from >= *options.to) {
    std::fputs("cadenzo-cli cut: --from must come before --to\n", stderr);
    return std::nullopt;
  }
  const bool format_given = args.has("--format");
  // Only when --format is absent: "-o tone.ogg" picks Ogg. An extension that names no format
  // leaves the format at its default.
  if (!format_given && !options.output.empty()) {
    const auto named = format_named(files::extension(platform::utf8_to_utf16(options.output)));
    if (named) options.ringtone.format = *named;
  }
  return options;
}

}  // namespace cadenzo::cli
