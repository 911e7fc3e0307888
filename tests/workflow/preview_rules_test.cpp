// The preview's rules on the main form, from tables: each panel's loop, the replay
// after fine-tuning steps and the Left and Right keys, with no player, timer or window.
#include "workflow/main_form/preview_rules.h"

#include <gtest/gtest.h>

#include <ostream>

#include "workflow/main_form/fragment.h"

namespace cadenzo {

// What a failing case prints.
static std::ostream& operator<<(std::ostream& out, const PreviewDecision& d) {
  // The enums are printed as integers, and the panel only when the decision shows one.
  out << "action " << static_cast<int>(d.action) << " at " << d.at;
  if (d.show) out << " showing panel " << static_cast<int>(*d.show);
  return out;
}

namespace {

using namespace fragment_timing;
using Action = PreviewDecision::Action;

// A fragment from 1000 to 5000 units whose end's loop starts at 3000.
constexpr std::int64_t left = 1000, right = 5000, end_loop = 3000;

// The defaults describe an open preview that has not finished and has read to 2000, inside the
// fragment, with a fade clock of 1.0. The braced order must match PreviewState's members.
PreviewState state(MainPanel panel, bool finished = false, std::int64_t read_to = 2000, double fade_clock = 1.0,
                   bool open = true) {
  return {panel, open, finished, read_to, left, right, end_loop, fade_clock};
}

// The value-initialised decision that `follow` returns when nothing needs doing.
const PreviewDecision carry_on{};
// A stop carries no position, only the panel to show, if any.
PreviewDecision stop(std::optional<MainPanel> show = std::nullopt) { return {Action::stop, 0, show}; }
PreviewDecision seek(std::int64_t at) { return {Action::seek, at, std::nullopt}; }
PreviewDecision reopen(std::int64_t at) { return {Action::reopen, at, std::nullopt}; }

// Play it plays out once reading passes `right` (5000). The start's loop seeks back to `left`
// (1000) once its clock exceeds `preview_loop`. The end's loop seeks to `end_loop` (3000) past
// `right`. A finished song reopens at the loop's start.
TEST(PreviewRulesTest, EachPanelFollowsThePreviewItsOwnWay) {
  struct Case {
    const char* what;
    PreviewState state;
    PreviewDecision expected;
  } cases[] = {
      {"the file panel plays nothing of its own", state(MainPanel::file, true), carry_on},
      {"a closed preview is left alone", state(MainPanel::listen_start, true, 2000, 1.0, false), carry_on},
      {"listening for the start", state(MainPanel::listen_start), carry_on},
      {"the song ends before a start is caught", state(MainPanel::listen_start, true), stop(MainPanel::file)},
      {"listening for the end", state(MainPanel::listen_finish, false, 9000), carry_on},
      {"the song ends before an end is caught", state(MainPanel::listen_finish, true), stop(MainPanel::save)},
      {"Play it within the fragment", state(MainPanel::save, false, 4000), carry_on},
      {"Play it read up to the right border", state(MainPanel::save, false, right), carry_on},
      {"Play it read past the right border", state(MainPanel::save, false, right + 1), {Action::play_out, 0, {}}},
      {"Play it has played out", state(MainPanel::save, true, right + 1), stop()},
      {"the start's loop goes on", state(MainPanel::exact_start, false, 2000, preview_loop), carry_on},
      {"the start's loop comes round by its clock", state(MainPanel::exact_start, false, 2000, preview_loop + 0.01),
       seek(left)},
      {"the start's loop ignores the right border", state(MainPanel::exact_start, false, right + 1, 1.0), carry_on},
      {"the start's loop ran out of song", state(MainPanel::exact_start, true), reopen(left)},
      {"the end's loop goes on", state(MainPanel::exact_finish, false, right, preview_loop + 1), carry_on},
      {"the end's loop passes the right border", state(MainPanel::exact_finish, false, right + 1), seek(end_loop)},
      {"the end's loop ran out of song", state(MainPanel::exact_finish, true), reopen(end_loop)},
  };
  // Every case goes through the same rules object; the message names the failing case.
  const PreviewRules rules;
  for (const auto& c : cases) EXPECT_EQ(rules.follow(c.state), c.expected) << c.what;
}

// Nothing is decided before `steps_settle` has passed; at exactly `steps_settle` the border is
// replayed.
TEST(PreviewRulesTest, AMovedBorderIsReplayedOnceTheStepsSettle) {
  struct Case {
    const char* what;
    PreviewState state;
    double since_step;
    std::optional<PreviewDecision> expected;
  } cases[] = {
      {"steps may still follow", state(MainPanel::exact_start), steps_settle - 0.01, std::nullopt},
      {"the start settles", state(MainPanel::exact_start), steps_settle, seek(left)},
      {"the end settles", state(MainPanel::exact_finish), steps_settle + 1, seek(end_loop)},
      {"the start settles after the song ran out", state(MainPanel::exact_start, true), steps_settle, reopen(left)},
      {"the end settles after the song ran out", state(MainPanel::exact_finish, true), steps_settle, reopen(end_loop)},
      {"the panel went at once", state(MainPanel::save), 0.0, carry_on},
      {"the preview closed at once", state(MainPanel::exact_finish, false, 2000, 1.0, false), 0.0, carry_on},
  };
  const PreviewRules rules;
  for (const auto& c : cases) EXPECT_EQ(rules.after_steps(c.state, c.since_step), c.expected) << c.what;
}

// A key step is a twentieth of the song, so a 100 s song steps by 5 s.
TEST(PreviewRulesTest, TheKeysStepATwentiethOfTheSongWithinItsBounds) {
  constexpr double song = 100;  // a step of 5 s
  struct Case {
    const char* what;
    Key key;
    double heard;
    std::optional<double> left;
    KeySeek expected;
  } cases[] = {
      {"Right steps on", Key::right, 10, std::nullopt, {false, 15}},
      {"Right stops at the song's end", Key::right, 97, std::nullopt, {false, song}},
      {"Right ignores the start", Key::right, 10, 8.0, {false, 15}},
      {"Left steps back", Key::left, 10, std::nullopt, {false, 5}},
      {"Left back to the very beginning", Key::left, 5, std::nullopt, {false, 0}},
      {"Left back past the beginning starts over", Key::left, 3, std::nullopt, {true, 0}},
      {"Left stops at the caught start", Key::left, 12, 10.0, {false, 10}},
      {"Left stays after a start caught at 0", Key::left, 3, 0.0, {false, 0}},
  };
  const PreviewRules rules;
  for (const auto& c : cases) {
    // Right gives min(heard + 5, song), so 97 gives 100. Left gives heard − 5, clamped at the
    // caught start: 12 gives 10. Without a start, 3 gives −2, which starts over at 0, while 5
    // gives exactly 0 without starting over.
    const KeySeek seek = rules.seek_by_key(c.key, c.heard, song, c.left);
    EXPECT_EQ(seek.start_over, c.expected.start_over) << c.what;
    // The positions are compared within a few units in the last place rather than exactly.
    EXPECT_DOUBLE_EQ(seek.to, c.expected.to) << c.what;
  }
}

}  // namespace
}  // namespace cadenzo
