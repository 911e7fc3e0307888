#pragma once
// A command's arguments sorted by the option table: its options, each with its value,
// and its operands. Options may come anywhere (for reg only before the first operand);
// "--" ends them and a lone "-" is an operand. --help anywhere among the options wins
// over every other option and every mistake, so that it always answers.
#include <string>
#include <utility>
#include <vector>

#include "cli/option_table.h"

namespace cadenzo::cli {

struct Arguments {
  std::vector<std::string> operands;
  // In the order given (the last of the same option wins); "" for a switch.
  std::vector<std::pair<const OptionSpec*, std::string>> options;
  bool help = false;
  // What is wrong, for a terminal; empty when nothing is.
  std::string error;

  bool has(std::string_view option_name) const;
};

Arguments parse_arguments(const CommandSpec& command, const std::vector<std::string>& args);

}  // namespace cadenzo::cli
