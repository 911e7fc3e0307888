/*
 * Builds every usage and help text from option_table() and command_table(), so an option shows up
 * in the help only through those tables. usage_lines splits a command's operand forms on '\n', and
 * usage_form wraps each form's bracketed options at line_width. option_lines sets option labels in
 * a column as wide as the command's longest label. command_help and program_help join these with
 * the about text, the notes on songs and times, and the exit codes.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace cadenzo::cli {
namespace {

// The column at which usage_form breaks a form, counted from the left edge, prefix included.
constexpr std::size_t line_width = 100;

constexpr const char* songs_note =
    "Songs may be MP3, WAV (PCM, MS ADPCM, GSM), Ogg Vorbis, Opus, FLAC, Musepack and, through\n"
    "FFmpeg, most other audio and video files (M4A/MP4, WebM, MKV, WMA, AIFF, APE, WavPack...).\n";

constexpr const char* times_note =
    "Times T are seconds (62.5), minutes and seconds (1:02.5) or hours, minutes and seconds\n"
    "(1:02:03.5), with two digits after a colon (1:05, not 1:5). The decimal sign is . or , and a\n"
    "time past the millisecond is rounded to it (1.2345 is 1.235). No sign, exponent or blank inside.\n";

// --help is left out of the bracketed options of a usage line.
bool shown_in_usage(const OptionSpec& option) { return option.name != help_option; }

// Each spelling carries the argument, e.g. "-o OUT, --output OUT"; a switch gives "--help, -h".
std::string label(const OptionSpec& option) {
  std::string text = option.name;
  if (option.argument != nullptr) text += std::string(" ") + option.argument;
  if (option.alias != nullptr) {
    text += std::string(", ") + option.alias;
    if (option.argument != nullptr) text += std::string(" ") + option.argument;
  }
  return text;
}

// "  --from T     where the fragment starts", the help's further lines under its first.
std::string option_lines(const CommandSpec& command, bool with_help) {
  // The width counts --help even when it is left out, so option columns line up the same in
  // command help and program help.
  std::size_t width = 0;
  for (const OptionSpec& option : option_table()) {
    if (option.belongs_to(command.command)) width = std::max(width, label(option).size());
  }
  std::string text;
  for (const OptionSpec& option : option_table()) {
    if (!option.belongs_to(command.command) || (!with_help && option.name == help_option)) continue;
    const std::string name = label(option);
    // The help text starts at column width + 4. E.g. with width 18 it starts at column 22, and
    // each continuation line after '\n' gets 22 spaces to stay under it.
    text += "  " + name + std::string(width + 2 - name.size(), ' ');
    for (const char c : std::string_view(option.help)) {
      text += c;
      if (c == '\n') text += std::string(width + 4, ' ');
    }
    text += '\n';
  }
  return text;
}

// "cadenzo-cli cut FILE [--from T] ...", broken before the line gets too long.
std::string usage_form(const CommandSpec& command, std::string_view operands, std::size_t indent) {
  const std::string start = std::string("cadenzo-cli ") + command.name;
  std::vector<std::string> words;
  if (!command.options_first) words.emplace_back(operands);
  for (const OptionSpec& option : option_table()) {
    if (!option.belongs_to(command.command) || !shown_in_usage(option)) continue;
    words.push_back("[" + std::string(option.name) +
                    (option.argument != nullptr ? std::string(" ") + option.argument : "") + "]");
  }
  if (command.options_first) words.emplace_back(operands);
  std::string text = start;
  // column includes the indent the caller puts in front (7 for "usage: "), so line_width limits
  // the whole printed line.
  std::size_t column = indent + text.size();
  for (const std::string& word : words) {
    // A wrapped line starts under the first word after "cadenzo-cli NAME". A word longer than the
    // remaining room still gets a line of its own.
    if (column + 1 + word.size() > line_width) {
      text += "\n" + std::string(indent + start.size(), ' ');
      column = indent + start.size();
    }
    text += " " + word;
    column += 1 + word.size();
  }
  return text;
}

std::string usage_lines(const CommandSpec& command, bool first_of_all) {
  std::string text;
  std::string_view forms = command.operands;
  while (!forms.empty()) {
    // With no '\n' left, find gives npos and min turns it into the size, so the last form needs no
    // trailing newline.
    const std::size_t end = std::min(forms.find('\n'), forms.size());
    // Only the very first line of a text gets "usage: "; every later form is indented 7 spaces to
    // line up under it.
    text += first_of_all && text.empty() ? "usage: " : "       ";
    text += usage_form(command, forms.substr(0, end), 7) + "\n";
    // min keeps the final form, which has no '\n' after it, from removing past the end.
    forms.remove_prefix(std::min(end + 1, forms.size()));
  }
  return text;
}

}  // namespace

std::string usage_text(const CommandSpec& command) { return usage_lines(command, true); }

std::string command_help(const CommandSpec& command) {
  std::string text = usage_text(command) + "\n" + command.about + "\n\n" + option_lines(command, true);
  if (command.takes_songs) text += std::string("\n") + songs_note;
  if (command.takes_times) text += std::string("\n") + times_note;
  return text + "\n" + command.exit_codes + "\n";
}

std::string program_usage() {
  std::string text;
  // text.empty() is true only for the first command, so the program usage has a single "usage: ".
  for (const CommandSpec& command : command_table()) text += usage_lines(command, text.empty());
  return text + "       cadenzo-cli COMMAND --help\n";
}

std::string program_help() {
  std::string text = program_usage() + "\n" + songs_note + "\n" + times_note;
  for (const CommandSpec& command : command_table()) {
    text += std::string("\n") + command.about + "\n" + option_lines(command, false) + command.exit_codes + "\n";
  }
  return text;
}

}  // namespace cadenzo::cli
