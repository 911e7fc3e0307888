#pragma once
// Checks of fail-fast reports: the statement runs in a child process, which must end
// with the fatal exit code, say the report on stderr and leave "Zizez: ..." in its log.
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace cadenzo::testing_support {

// Switches the log on (the child inherits the registry), so the fatal line is kept.
void enable_log();
// The text of the newest log file of this test's world, as UTF-8.
std::string newest_log_text();

}  // namespace cadenzo::testing_support

// `message_regex` and `location_regex` are regular expressions (escape parentheses).
#define EXPECT_FATAL(statement, message_regex, location_regex)                                                         \
  do {                                                                                                                 \
    ::cadenzo::testing_support::enable_log();                                                                          \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(70),                                                              \
                std::string("cadenzo: fatal: ") + message_regex + " @ " + location_regex);                             \
    EXPECT_TRUE(std::regex_search(::cadenzo::testing_support::newest_log_text(),                                       \
                                  std::regex(std::string("Zizez: ") + message_regex + " @ " + location_regex + "\n"))) \
        << ::cadenzo::testing_support::newest_log_text();                                                              \
  } while (0)
