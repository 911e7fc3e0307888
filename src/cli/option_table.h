#pragma once
// The commands of cadenzo-cli and their options, in the one table that the argument
// parser, the help and the test of the manual page read.
#include <cstddef>
#include <span>
#include <string_view>

namespace cadenzo::cli {

enum class Command { reg, info, cut, play };

// The commands an option belongs to, one bit each.
constexpr unsigned command_bit(Command command) { return 1u << static_cast<unsigned>(command); }

struct OptionSpec {
  const char* name;      // "--from"
  const char* alias;     // another spelling ("-o" is also "--output"), or nullptr
  const char* argument;  // what follows it ("T", "mp3|m4r|ogg"), or nullptr for a switch
  unsigned commands;     // command_bit()s
  const char* help;      // one line a '\n'
  bool belongs_to(Command command) const { return (commands & command_bit(command)) != 0; }
  bool answers_to(std::string_view spelling) const;
};

struct CommandSpec {
  Command command;
  const char* name;
  const char* operands;           // what follows the command, one form a line ("FILE", "get KEY VALUE")
  bool options_first;             // in the usage, the options come before the operands
  bool verbatim_operands;         // after the first operand nothing is an option (reg's TEXT may start with '-')
  std::size_t min_operands;       // fewer is a usage error
  std::size_t max_operands;       // more is one
  bool takes_songs, takes_times;  // the help tells which songs are read and how times are written
  const char* about;              // one line a '\n'
  const char* exit_codes;
};

std::span<const OptionSpec> option_table();
std::span<const CommandSpec> command_table();

// Nothing for a name that is not a command.
const CommandSpec* find_command(std::string_view name);
const CommandSpec& command_spec(Command command);
// The option of `command` spelt so, or nullptr.
const OptionSpec* find_option(Command command, std::string_view spelling);

// The switch every command takes.
inline constexpr std::string_view help_option = "--help";
// --help or its other spelling.
bool asks_for_help(std::string_view spelling);

}  // namespace cadenzo::cli
