#pragma once
// The fragment the user marks on the main form: a left and a right border in the
// source's own position units (64-bit: a long WAV file has byte positions beyond 32
// bits), with the rules for moving them. Every duration goes through the source's
// own clock. UI thread.
#include <cstdint>

#include "workflow/main_form/source_clock.h"

namespace cadenzo {

namespace fragment_timing {
inline constexpr double border_step = 0.1;   // one press of a fine-tuning button
inline constexpr double shortest = 0.5;      // a fragment must be longer
inline constexpr double preview_loop = 4.0;  // what the fine-tuning panels replay
inline constexpr double steps_settle = 0.3;  // no step for this long: the loop replays the border
inline constexpr double fade = 2.0;          // half the loop
inline constexpr double start_delay = 1.0;   // before the first playback of a file
inline constexpr int seek_fraction = 20;     // the Left and Right keys move by 1/20
}  // namespace fragment_timing

struct Fragment {
  std::int64_t left = -1;  // -1: not caught yet
  std::int64_t right = 0;

  bool has_left() const { return left >= 0; }
  // Caught, and longer than the shortest fragment.
  bool is_valid(const SourceClock& clock) const;

  // The fine-tuning buttons: each moves one border by a step, never making the
  // fragment shorter than the shortest one nor leaving the file.
  void move_left_earlier(const SourceClock& clock);
  void move_left_later(const SourceClock& clock);
  void move_right_earlier(const SourceClock& clock);
  void move_right_later(const SourceClock& clock);

  // Where the replay of the fragment's end starts: a loop's length before the right
  // border, but never before the left one.
  std::int64_t end_loop_start(const SourceClock& clock) const;
};

}  // namespace cadenzo
