/*
 * Sorts a command's raw arguments in one left-to-right pass into operands, option/value pairs and
 * a help flag. Each dash argument is looked up with find_option, and only the first mistake is
 * kept as the error. Arguments::has scans the sorted options by name.
 */
#include "cli/arguments.h"

#include "base/terminal_text.h"

namespace cadenzo::cli {
namespace {

// The argument is escaped by terminal_text before it goes into a message.
std::string quoted(std::string_view text) { return "'" + terminal_text(text) + "'"; }

// "FILE" of "FILE...": the first operand a command wants.
std::string first_operand(const CommandSpec& command) {
  std::string_view operands = command.operands;
  // The name ends at the first blank, newline or dot: "FILE..." gives "FILE".
  operands = operands.substr(0, operands.find_first_of(" \n."));
  return std::string(operands);
}

}  // namespace

bool Arguments::has(std::string_view option_name) const {
  for (const auto& [option, value] : options) {
    if (option->name == option_name) return true;
  }
  return false;
}

Arguments parse_arguments(const CommandSpec& command, const std::vector<std::string>& args) {
  Arguments parsed;
  // The first mistake is the one reported, unless --help comes after it.
  auto fail = [&parsed](std::string error) {
    if (parsed.error.empty()) parsed.error = std::move(error);
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A "--" after the options have ended is an ordinary operand.
    if (!options_ended && arg == "--") {
      options_ended = true;
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      const OptionSpec* option = find_option(command.command, arg);
      if (option == nullptr) {
        fail("unknown option " + quoted(arg));
      } else if (option->name == help_option) {
        parsed.help = true;
      } else if (option->argument == nullptr) {
        parsed.options.emplace_back(option, std::string());
      } else if (i + 1 < args.size()) {
        // The next argument is always the value, even one that starts with a dash: "--out -x"
        // gives the value "-x".
        parsed.options.emplace_back(option, args[++i]);
      } else {
        fail(arg + " needs its " + option->argument);
      }
    } else {
      // An operand past the maximum is still kept; it only records the error.
      if (parsed.operands.size() == command.max_operands) fail("unexpected argument " + quoted(arg));
      parsed.operands.push_back(arg);
      // For a command with verbatim_operands, the first operand ends the options, so a later "-x"
      // is an operand.
      options_ended = options_ended || command.verbatim_operands;
    }
  }
  if (parsed.operands.size() < command.min_operands) fail("no " + first_operand(command) + " given");
  // Help clears any error recorded before or after it, so --help always answers.
  if (parsed.help) parsed.error.clear();
  return parsed;
}

}  // namespace cadenzo::cli
