#pragma once
// FormConverting: saves a fragment as a mono ring tone while the user watches. It opens the
// source, chooses the output bitrate, and runs the two passes of the conversion on a
// worker thread; its one progress bar runs across both passes, updated ten times a
// second, its text names the pass, and Cancel stops the worker (the target is left as it was:
// the new file appears only when complete). The form closes by itself the moment the
// worker ends (the worker completes an active object). UI thread; the worker only
// touches the conversion and the scheduler's completion.
#include <cstdint>
#include <memory>

#include "audio/core/sample_span.h"
#include "audio/readers/media_file.h"
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "controls/control_track.h"
#include "conversion/conversion_worker.h"
#include "workflow/forms/dialog_form.h"

namespace cadenzo {

class WindowTicker;

class FormConverting : public DialogForm {
 public:
  // `left` and `right` in the source's own units.
  FormConverting(Form* parent, Properties& properties, WStringView source_path, WStringView target_path,
                 std::int64_t left, std::int64_t right);
  // Borders as times on the song's time line: the fragment starts and ends at the
  // samples nearest to them.
  FormConverting(Form* parent, Properties& properties, WStringView source_path, WStringView target_path,
                 TimeSpan times);
  // Stops the worker and waits for it before the source goes.
  ~FormConverting() override;

  // The format, level and fades (by default a peak-normalised MP3); before the run.
  void set_options(const conversion::RingtoneOptions& options) { options_ = options; }
  // The fragment's length in seconds; 0 when the source did not open.
  double seconds() const;
  // The same in tenths of a second, rounded up, to be shown where it passes a limit.
  std::int64_t tenths_rounded_up() const;
  // The target's file system has more room than the ring tone will take.
  bool has_room() const;
  // About what the MP3 will take, in bytes (nothing when the source cannot be read).
  double bytes_needed() const;
  // Runs the conversion modally; false when the user cancelled it before it was done.
  bool run_conversion();
  // What the run came to; `unusable` when there was nothing to run.
  conversion::Outcome outcome() const { return outcome_; }
  // Why the run came to write_failed.
  WriteError write_error() const { return write_error_; }
  int output_bitrate() const { return output_bitrate_; }

  int on_action(Control* sender, platform::Point where) override;

 private:
  FormConverting(Form* parent, Properties& properties, WStringView source_path, WStringView target_path);
  class Worker;
  class Done;
  void on_progress_tick();
  void cancel();
  // Closes the form once.
  void finish();

  ControlLabel& text_;
  ControlProgress& progress_;
  ControlButton& cancel_;
  WindowTicker& ticker_;
  std::unique_ptr<MediaFile> source_;
  WString target_;
  SampleSpan span_;
  conversion::RingtoneOptions options_;
  int source_bitrate_ = 32000;
  int output_bitrate_ = 32000;
  std::unique_ptr<Done> done_;
  std::unique_ptr<Worker> worker_;
  int shown_pass_ = 1;
  bool cancelled_ = false;
  bool finished_ = false;
  conversion::Outcome outcome_ = conversion::Outcome::unusable;
  WriteError write_error_;
};

}  // namespace cadenzo
