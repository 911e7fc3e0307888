#pragma once
// The checks before a ring tone is written, the same for the program and cadenzo-cli:
// each front end words the reason in its own way. A value not known yet (the length
// before the song is opened) is not checked; the answers a user gave (replace the
// file, keep a long M4R) let those checks pass.
#include <optional>

#include "audio/encoder/output_format.h"
#include "base/wide_string.h"

namespace cadenzo::conversion {

// A ring tone must be longer than this, in seconds.
inline constexpr double shortest_ringtone = 0.5;

// In the order they are checked; the first that holds is the answer.
enum class TargetProblem {
  none,
  format_unavailable,   // this program cannot write the format (its module is missing)
  is_source,            // the target is the song: the same path in any letter case, or the same file
  is_folder,            // the target is a folder
  wrong_extension,      // the name's extension names another format, or none a ring tone is written in
  too_short,            // the fragment is not longer than shortest_ringtone
  no_folder,            // the target's folder does not exist
  exists,               // a file of that name exists and may not be replaced
  too_long_for_iphone,  // an M4R longer than an iPhone takes, not asked for
  no_room,              // the file system has not the room the ring tone takes
};

struct TargetPlan {
  WString source{};  // the song
  WString target{};  // the ring tone's file, with its extension
  OutputFormat format = OutputFormat::mp3;
  std::optional<double> seconds{};       // the ring tone's length
  std::optional<double> bytes_needed{};  // about what it takes on the disk
  bool may_replace = false;              // an existing target may be replaced
  bool long_m4r_wanted = false;          // an M4R longer than an iPhone takes is wanted
};

TargetProblem check_target(const TargetPlan& plan);

}  // namespace cadenzo::conversion
