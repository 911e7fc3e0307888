#pragma once
// What cadenzo-cli cut says when it refuses a target or cannot write it: each reason
// in the words of the command line, worded here and nowhere else.
#include <string>

#include "audio/encoder/output_format.h"
#include "base/write_error.h"
#include "conversion/check_target.h"

namespace cadenzo::cli {

// Why writing failed, for "could not write 'X': ...": the kind in plain words, then the
// system's own text for the error where there is one.
std::string write_error_text(const WriteError& error);

// The message for a refused target; `shown` is the target as the terminal may show it.
std::string target_problem_text(conversion::TargetProblem problem, const std::string& shown, OutputFormat format);

// The exit code that goes with a refused target.
int target_problem_exit_code(conversion::TargetProblem problem);

}  // namespace cadenzo::cli
