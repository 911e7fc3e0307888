#pragma once
// What the main form's preview does next: the rules behind the position timer (each
// panel's loop, the replay of a border once the fine-tuning steps settle) and behind
// the Left and Right keys while listening. They have no window, timer or clock of
// their own: the form tells them how things stand and carries out their answer, so
// they hold whatever the machine's pace.
#include <cstdint>
#include <optional>

#include "base/key_code.h"
#include "workflow/main_form/main_panel.h"

namespace cadenzo {

// The preview as the position timer finds it. Positions are in the reader's units.
struct PreviewState {
  MainPanel panel = MainPanel::file;
  bool open = false;
  bool finished = false;     // the player has played everything it was given
  std::int64_t read_to = 0;  // the reader's position: ahead of what is heard
  std::int64_t left = 0;     // the fragment's borders
  std::int64_t right = 0;
  std::int64_t end_loop_start = 0;  // where the replay of the fragment's end starts
  double fade_clock = 0;            // seconds through the fader since its clock restarted
};

struct PreviewDecision {
  enum class Action {
    carry_on,  // nothing changes
    stop,      // the preview stops, after `show` has come up when set
    play_out,  // nothing more is read: the player plays out what it holds, then finishes
    seek,      // plays on from `at`, and the loop's fade starts again
    reopen,    // the player has finished: the fade starts again and the file plays from `at`
  };
  Action action = Action::carry_on;
  std::int64_t at = 0;
  std::optional<MainPanel> show;

  bool operator==(const PreviewDecision&) const = default;
};

// Where the Left or Right key sends a listening preview. Times in seconds.
struct KeySeek {
  bool start_over = false;  // back past the song's start: it begins again after the start delay
  double to = 0;            // otherwise, where the preview plays on from

  bool operator==(const KeySeek&) const = default;
};

class PreviewRules {
 public:
  // On each tick while a preview is open: what the panel shown asks of it. The
  // listening panels move on when the song ends; the save panel's "Play it" ends at
  // the right border; the fine-tuning panels loop around their border, the start's by
  // the fade clock, the end's when the reader passes the right border.
  PreviewDecision follow(const PreviewState& state) const;

  // `since_step` seconds after the last fine-tuning step. Nothing while more steps may
  // follow; once they settle, the loop replays from the moved border (or, when the
  // panel or the preview has gone meanwhile, there is nothing to replay: carry_on).
  // Any answer means the step is dealt with.
  std::optional<PreviewDecision> after_steps(const PreviewState& state, double since_step) const;

  // Left or Right from `heard` seconds into a song of `duration` seconds: a twentieth
  // of the song either way, never past its end nor before the fragment's start
  // (`left`, once caught). Without a start, back past the song's beginning starts over.
  KeySeek seek_by_key(Key key, double heard, double duration, std::optional<double> left) const;
};

}  // namespace cadenzo
