#include "workflow/dialogs/form_converting.h"

#include <algorithm>

#include "audio/encoder/output_format.h"
#include "base/log.h"
#include "conversion/output_plan.h"
#include "files/path_text.h"
#include "scheduler/active_scheduler.h"
#include "scheduler/timer.h"
#include "skin/properties.h"
#include "workflow/forms/window_ticker.h"

namespace cadenzo {

namespace {

constexpr double progress_period = 0.1;

const char* outcome_name(conversion::Outcome outcome) {
  switch (outcome) {
    case conversion::Outcome::written: return "written";
    case conversion::Outcome::stopped: return "stopped";
    case conversion::Outcome::unusable: return "unusable";
    case conversion::Outcome::write_failed: return "write_failed";
    case conversion::Outcome::format_unavailable: return "format_unavailable";
  }
  return "?";
}

}  // namespace

FormConverting::FormConverting(Form* parent, Properties& properties, WStringView source_path, WStringView target_path,
                               std::int64_t left, std::int64_t right)
    : FormConverting(parent, properties, source_path, target_path) {
  if (source_) span_ = span_of_units(source_->reader(), left, right);
}

FormConverting::FormConverting(Form* parent, Properties& properties, WStringView source_path, WStringView target_path,
                               TimeSpan times)
    : FormConverting(parent, properties, source_path, target_path) {
  if (source_) span_ = span_of_seconds(source_->reader(), times);
}

FormConverting::FormConverting(Form* parent, Properties& properties, WStringView source_path, WStringView target_path)
    : DialogForm(parent, properties, u"FormConverting"),
      text_(make<ControlLabel>(u"frmConverting")),
      progress_(make<ControlProgress>(u"pbConverting")),
      cancel_(make<ControlButton>(u"btnCancel")),
      ticker_(make<WindowTicker>([this] { on_progress_tick(); })),
      source_(open_media_file(source_path)),
      target_(target_path) {
  // The bar only shows progress: the focus, and Enter, belong to Cancel.
  progress_.set_wants_focus(false);
  add_cancel_button(cancel_);
  text_.set_text(properties.translate(u"Converting1", u"Converting1"));
  if (!source_) return;
  MediaReader& reader = source_->reader();
  source_bitrate_ = reader.bitrate();
  output_bitrate_ = conversion::choose_output_bitrate(source_->type_name(), reader.channels(), source_bitrate_,
                                                      reader.sample_rate(), reader.bits_per_sample());
}

// The worker on its thread; its end completes the form's active object, so that the
// form closes at once rather than at the next progress tick.
class FormConverting::Worker : public conversion::ConversionWorker {
 public:
  Worker(MediaFile& source, SampleSpan span, int bitrate, WString target, const conversion::RingtoneOptions& options,
         CActive& done)
      : ConversionWorker(source, span, bitrate, std::move(target), options), done_(done) {}
  ~Worker() override {
    request_stop();
    wait();
  }

 protected:
  void run() override {
    ConversionWorker::run();
    process_scheduler().notify(done_);
  }

 private:
  CActive& done_;
};

// Completes when the worker has ended; cancelling it stops the worker, which then ends.
class FormConverting::Done : public CActive {
 public:
  explicit Done(FormConverting& form) : form_(form) {}
  void run() override { form_.finish(); }
  void on_cancel() override {
    if (form_.worker_) form_.worker_->request_stop();
  }

 private:
  FormConverting& form_;
};

FormConverting::~FormConverting() {
  if (done_ && done_->is_active()) process_scheduler().cancel(*done_);
  worker_.reset();
}

double FormConverting::seconds() const {
  if (!source_ || source_->reader().sample_rate() <= 0) return 0;
  return static_cast<double>(span_.count()) / source_->reader().sample_rate();
}

std::int64_t FormConverting::tenths_rounded_up() const {
  return source_ ? length_rounded_up(span_.count(), source_->reader().sample_rate(), 10) : 0;
}

double FormConverting::bytes_needed() const {
  return source_ ? conversion::expected_output_bytes(source_->reader(), span_, output_bitrate_) : 0;
}

bool FormConverting::has_room() const {
  if (!source_) return true;  // nothing will be written; the run says so
  return conversion::has_room_for(target_, bytes_needed());
}

bool FormConverting::run_conversion() {
  get_log() << "FormConverting::run_conversion target=" << target_ << " first=" << span_.first << " end=" << span_.end
            << " bitrate=" << output_bitrate_ << "\n";
  if (source_) {
    done_ = std::make_unique<Done>(*this);
    worker_ = std::make_unique<Worker>(*source_, span_, output_bitrate_, target_, options_, *done_);
    process_scheduler().set_active(*done_);
    worker_->start();
  }
  ticker_.start(progress_period);
  do_modal();
  ticker_.stop();
  if (worker_) {
    // The loop ended from outside (the program asked to quit): nothing more is written,
    // and the program ends at once rather than after the conversion.
    if (!finished_ && !cancelled_) {
      get_log() << "FormConverting::run_conversion stopped by the quit\n";
      worker_->request_stop();
    }
    worker_->wait();
    // A loop ended from outside leaves the completion due.
    if (done_->is_active()) process_scheduler().cancel(*done_);
    // A cancel that came after the last byte was written changes nothing: the file is made.
    outcome_ = worker_->outcome();
    write_error_ = worker_->write_error();
  } else if (cancelled_) {
    outcome_ = conversion::Outcome::stopped;
  }
  get_log() << "FormConverting::run_conversion file=" << files::file_part(target_)
            << " outcome=" << outcome_name(outcome_) << " error=" << write_error_.error_number() << "\n";
  return outcome_ != conversion::Outcome::stopped;
}

void FormConverting::finish() {
  if (finished_) return;
  finished_ = true;
  ticker_.stop();
  close();
}

void FormConverting::on_progress_tick() {
  if (!worker_) {
    finish();  // nothing to convert: the form closes on its first tick
    return;
  }
  if (worker_->pass() == 2 && shown_pass_ != 2) {
    shown_pass_ = 2;
    get_log() << "FormConverting::on_progress_tick file=" << files::file_part(target_) << " pass=2\n";
    text_.set_text(properties()->translate(u"Converting2", u"Converting2"));
  }
  // One bar for both passes: measuring takes the first part, encoding the rest; it
  // never moves back.
  constexpr double measuring_share = 0.3;
  const double pass_done = worker_->progress();
  const double overall =
      worker_->pass() == 2 ? measuring_share + (1 - measuring_share) * pass_done : measuring_share * pass_done;
  progress_.set_position(std::max(progress_.position(), overall));
}

int FormConverting::on_action(Control* sender, platform::Point) {
  if (sender == &cancel_) cancel();
  return 0;
}

void FormConverting::cancel() {
  if (cancelled_ || finished_) return;
  cancelled_ = true;
  if (worker_) {
    worker_->request_stop();
    worker_->wait();
    if (done_->is_active()) process_scheduler().cancel(*done_);
  }
  finish();
}

}  // namespace cadenzo
