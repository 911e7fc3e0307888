#pragma once
// What cadenzo-cli says about how it is used, made from the option table.
#include <string>

#include "cli/option_table.h"

namespace cadenzo::cli {

// "usage: cadenzo-cli cut FILE [--from T] ...", one line a form of the command.
std::string usage_text(const CommandSpec& command);
// "cadenzo-cli COMMAND --help": the usage, what it does, its options and exit codes.
std::string command_help(const CommandSpec& command);

// The usage of every command, after a mistake that names none.
std::string program_usage();
// "cadenzo-cli --help": every command with its options.
std::string program_help();

}  // namespace cadenzo::cli
