/*
 * Decides, from a snapshot of the preview, what the position timer or a key should do next, and
 * returns the decision for the form to carry out. `follow` answers each tick by the panel shown.
 * `after_steps` answers while fine-tuning steps may still arrive. `seek_by_key` answers Left and
 * Right. Nothing is kept between calls, so each answer depends only on its arguments.
 */
#include "workflow/main_form/preview_rules.h"

#include <algorithm>

#include "workflow/main_form/fragment.h"

namespace cadenzo {

using namespace fragment_timing;

namespace {

using Action = PreviewDecision::Action;

PreviewDecision stop(std::optional<MainPanel> show = std::nullopt) { return {Action::stop, 0, show}; }
PreviewDecision seek(std::int64_t at) { return {Action::seek, at, std::nullopt}; }
PreviewDecision reopen(std::int64_t at) { return {Action::reopen, at, std::nullopt}; }

bool fine_tuning(MainPanel panel) { return panel == MainPanel::exact_start || panel == MainPanel::exact_finish; }

}  // namespace

// A closed preview, and the file panel, carry on. In each case `finished` is tested before any
// position, so a player that has run dry stops or reopens instead of seeking.
PreviewDecision PreviewRules::follow(const PreviewState& state) const {
  if (!state.open) return {};
  switch (state.panel) {
    case MainPanel::listen_start:
      if (state.finished) return stop(MainPanel::file);
      break;
    case MainPanel::listen_finish:
      if (state.finished) return stop(MainPanel::save);
      break;
    case MainPanel::save:
      if (state.finished) return stop();
      if (state.read_to > state.right) return {Action::play_out, 0, std::nullopt};
      break;
    case MainPanel::exact_start:
      if (state.finished) return reopen(state.left);
      if (state.fade_clock > preview_loop) return seek(state.left);
      break;
    case MainPanel::exact_finish:
      if (state.finished) return reopen(state.end_loop_start);
      if (state.read_to > state.right) return seek(state.end_loop_start);
      break;
    case MainPanel::file: break;
  }
  return {};
}

std::optional<PreviewDecision> PreviewRules::after_steps(const PreviewState& state, double since_step) const {
  // Carry_on here, rather than nullopt, tells the caller the step is dealt with, because there is
  // no loop left to replay.
  if (!fine_tuning(state.panel) || !state.open) return PreviewDecision{};
  if (since_step < steps_settle) return std::nullopt;
  // The start panel replays from the left border and the finish panel from its end loop; a
  // finished player needs reopen because seek only works on a running one.
  const std::int64_t from = state.panel == MainPanel::exact_start ? state.left : state.end_loop_start;
  return state.finished ? reopen(from) : seek(from);
}

KeySeek PreviewRules::seek_by_key(Key key, double heard, double duration, std::optional<double> left) const {
  // The step is a fixed share of the whole song. Going right is capped at `duration`, so a step
  // from near the end lands exactly on the end.
  const double step = duration / seek_fraction;
  if (key == Key::right) return {false, std::min(heard + step, duration)};
  // Starting over happens only without a left border; with one, the result clamps to it (left 12,
  // heard 14, a step of 10 gives 12).
  if (!left && heard - step < 0) return {true, 0};
  return {false, std::max(heard - step, left.value_or(0.0))};
}

}  // namespace cadenzo
