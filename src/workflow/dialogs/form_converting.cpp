#include "workflow/dialogs/form_converting.h"

#include "base/log.h"
#include "skin/properties.h"
#include "workflow/conversion/output_plan.h"
#include "workflow/files/path_text.h"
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
  }
  return "?";
}

}  // namespace

FormConverting::FormConverting(Form* parent, Properties& properties, WStringView source_path,
                               WStringView target_path, std::int64_t left, std::int64_t right)
    : DialogForm(parent, properties, u"FormConverting"),
      text_(make<ControlLabel>(u"frmConverting")),
      progress_(make<ControlProgress>(u"pbConverting")),
      cancel_(make<ControlButton>(u"btnCancel")),
      ticker_(make<WindowTicker>([this] { on_progress_tick(); })),
      source_(open_media_file(source_path)),
      target_(target_path),
      left_(left),
      right_(right) {
  add_cancel_button(cancel_);
  text_.set_text(properties.translate(u"Converting1", u"Converting1"));
  if (!source_) return;
  MediaReader& reader = source_->reader();
  source_bitrate_ = reader.bitrate();
  output_bitrate_ = conversion::choose_output_bitrate(source_->type_name(), reader.channels(), source_bitrate_,
                                                      reader.sample_rate(), reader.bits_per_sample());
}

FormConverting::~FormConverting() { worker_.reset(); }

bool FormConverting::has_room() const {
  if (!source_) return true;  // nothing will be written; the run says so
  const double bytes = conversion::expected_output_bytes(source_->reader(), left_, right_, output_bitrate_);
  return conversion::has_room_for(target_, bytes);
}

bool FormConverting::run_conversion() {
  get_log() << "FormConverting::run_conversion target=" << target_ << " left=" << left_ << " right=" << right_
            << " bitrate=" << output_bitrate_ << "\n";
  if (source_) {
    worker_ = std::make_unique<conversion::ConversionWorker>(*source_, left_, right_, output_bitrate_, target_);
    worker_->start();
  }
  ticker_.start(progress_period);
  do_modal();
  ticker_.stop();
  if (worker_) {
    worker_->wait();
    // A cancel that came after the last byte was written changes nothing: the file is made.
    outcome_ = worker_->outcome();
  } else if (cancelled_) {
    outcome_ = conversion::Outcome::stopped;
  }
  get_log() << "FormConverting::run_conversion file=" << files::file_part(target_)
            << " outcome=" << outcome_name(outcome_) << "\n";
  return outcome_ != conversion::Outcome::stopped;
}

void FormConverting::on_progress_tick() {
  if (!worker_ || !worker_->is_running()) {
    ticker_.stop();
    close();
    return;
  }
  if (worker_->pass() == 2 && shown_pass_ != 2) {
    shown_pass_ = 2;
    get_log() << "FormConverting::on_progress_tick file=" << files::file_part(target_) << " pass=2\n";
    text_.set_text(properties()->translate(u"Converting2", u"Converting2"));
  }
  progress_.set_position(worker_->progress());
}

int FormConverting::on_action(Control* sender, platform::Point) {
  if (sender == &cancel_) cancel();
  return 0;
}

void FormConverting::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  if (worker_) {
    worker_->request_stop();
    worker_->wait();
  }
  ticker_.stop();
  close();
}

}  // namespace cadenzo
