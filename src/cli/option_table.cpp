/*
 * Holds the two constant tables that the parser and the help read: options, each tagged with the
 * bits of the commands that take it, and commands, each with its operand forms, counts, help flags
 * and exit-code text. Lookups scan the tables in written order, so find_option returns the first
 * option that belongs to the command and matches either spelling. The help lists options in this
 * same order. command_spec indexes commands by the enum's value, which the static_assert checks at
 * compile time.
 */
#include "cli/option_table.h"

#include <iterator>
#include <limits>

namespace cadenzo::cli {
namespace {

// One bit per command, so an entry can serve several commands, as in cut | play.
constexpr unsigned reg = command_bit(Command::reg);
constexpr unsigned info = command_bit(Command::info);
constexpr unsigned cut = command_bit(Command::cut);
constexpr unsigned play = command_bit(Command::play);

// The order here is the order of options in usage lines and help.
constexpr OptionSpec options[] = {
    {"--json", nullptr, nullptr, info, "print one JSON object a song instead of the lines for people"},
    {"--from", nullptr, "T", cut | play, "where the fragment starts; by default the song's start"},
    {"--to", nullptr, "T", cut | play, "where it ends; by default the song's end"},
    {"-o", "--output", "OUT", cut,
     "the file to write (else SONG_001.EXT here); never the song itself;\n"
     "its extension must be the format's, and is added where it has none"},
    {"--format", nullptr, "mp3|m4r|ogg", cut,
     "mp3 (the default), m4r (AAC for an iPhone; at most 40 s, or it warns)\n"
     "or ogg (Ogg Vorbis); without it the extension of OUT decides"},
    {"--bitrate", nullptr, "32|64", cut, "kbit/s; by default 64 for rich sources, else 32"},
    {"--level", nullptr, "peak|loudness", cut,
     "peak (the default): a song whose loudest moment lies below three quarters\n"
     "of full scale is raised until it is there; a louder one is left as it is,\n"
     "or lowered just enough that the ring tone decodes below full scale;\n"
     "loudness: even loudness, -14 LUFS integrated, the true peak at most -1 dBTP\n"
     "as the ring tone decodes (quieter than the target where that needs it)"},
    {"--lufs", nullptr, "N", cut, "the loudness to reach (implies --level loudness)"},
    {"--fade-in", nullptr, "S", cut, "a half-cosine fade over the first S seconds (0.5, 1, 2 ...)"},
    {"--fade-out", nullptr, "S", cut, "and over the last S seconds; a fade is at most half the ring tone"},
    {"--force", nullptr, nullptr, cut, "replace OUT if it exists"},
    {"--headless", nullptr, nullptr, play, "play silently on a clock instead of on the sound card"},
    {"--help", "-h", nullptr, reg | info | cut | play, "tell how the command is used, and do nothing else"},
};

// Shared by cut and play, which have the same exit codes.
constexpr const char* audio_exit_codes =
    "Exit codes: 0 done, 2 bad arguments or a song no reader takes, 3 the target cannot be written,\n"
    "4 the range holds no sound or (cut) lasts half a second or less, 5 the target is the song\n"
    "or exists without --force, 130 interrupted.";

// The max_operands of a command with no upper limit.
constexpr std::size_t any_number = std::numeric_limits<std::size_t>::max();

// Fields follow CommandSpec's order. E.g. cut takes exactly one operand (1, 1), shows FILE before
// its options, and its help adds both notes. reg keeps every operand after the first as written.
constexpr CommandSpec commands[] = {
    {Command::reg, "reg", "get KEY VALUE\nset KEY VALUE dword N\nset KEY VALUE string TEXT", true, true, 0, any_number,
     false, false,
     "reg reads and writes the program's registry, ~/.config/cadenzo/registry. KEY starts with\n"
     "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT or HKEY_USERS, for example:\n"
     "  cadenzo-cli reg set 'HKEY_CURRENT_USER\\Software\\XAMO' Log dword 1",
     "Exit codes: 0 done, 1 no such registry value, 2 bad arguments, 3 the registry cannot be written."},
    {Command::info, "info", "FILE...", true, false, 1, any_number, true, false,
     "info tells what each song opens as: its type, name, channels, bits, sample rate, bitrate,\n"
     "length in the reader's own units and duration.",
     "Exit codes: 0 done, 2 bad arguments or a song no reader takes."},
    {Command::cut, "cut", "FILE", false, false, 1, 1, true, true,
     "cut makes the mono ring tone the program saves, from --from to --to; it starts and ends at the\n"
     "samples nearest to them.",
     audio_exit_codes},
    {Command::play, "play", "FILE", false, false, 1, 1, true, true,
     "play plays the fragment on the sound card, or silently on a clock with --headless (and when\n"
     "there is no sound card).",
     audio_exit_codes},
};

// command_spec() finds a command by its place.
constexpr bool in_command_order() {
  // Reordering the enum or this table without the other fails to compile.
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    if (static_cast<std::size_t>(commands[i].command) != i) return false;
  }
  return true;
}
static_assert(in_command_order());

}  // namespace

bool OptionSpec::answers_to(std::string_view spelling) const {
  return spelling == name || (alias != nullptr && spelling == alias);
}

std::span<const OptionSpec> option_table() { return options; }
std::span<const CommandSpec> command_table() { return commands; }

// An exact, case-sensitive match: "Cut" finds nothing.
const CommandSpec* find_command(std::string_view name) {
  for (const CommandSpec& spec : commands) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

// There is no range check; the index is valid because of in_command_order.
const CommandSpec& command_spec(Command command) { return commands[static_cast<std::size_t>(command)]; }

bool asks_for_help(std::string_view spelling) {
  // --help belongs to every command, so looking it up under reg answers for all of them, and both
  // "--help" and "-h" count.
  const OptionSpec* help = find_option(Command::reg, help_option);
  return help != nullptr && help->answers_to(spelling);
}

// The first entry in table order that both belongs to the command and matches the spelling is
// returned.
const OptionSpec* find_option(Command command, std::string_view spelling) {
  for (const OptionSpec& option : options) {
    if (option.belongs_to(command) && option.answers_to(spelling)) return &option;
  }
  return nullptr;
}

}  // namespace cadenzo::cli
