#pragma once
// "cadenzo-cli reg ...": reads and writes the registry the program reads.
#include <string>
#include <vector>

namespace cadenzo::cli {

// Exit codes shared by the commands.
inline constexpr int exit_ok = 0;
inline constexpr int exit_not_found = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_write_failed = 3;

// `operands`: what follows "reg" ("get", KEY, VALUE ...).
int run_registry_command(const std::vector<std::string>& operands);

}  // namespace cadenzo::cli
