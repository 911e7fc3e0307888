#include "workflow/main_form/song_opener.h"

#include "base/log.h"
#include "base/worker_thread.h"
#include "platform/window/cursor.h"
#include "scheduler/active.h"
#include "scheduler/active_scheduler.h"
#include "scheduler/timer.h"

namespace cadenzo {

// One open: the thread opens the file, then completes the arrival.
class SongOpener::Task : public WorkerThread {
 public:
  Task(WString path, const Open& open, std::function<void()> arrived)
      : path_(std::move(path)), open_(open), arrival_(std::move(arrived)) {}
  ~Task() override {
    wait();
    if (arrival_.is_active()) process_scheduler().cancel(arrival_);
  }

  void begin() {
    process_scheduler().set_active(arrival_);
    start();
  }
  const WString& path() const { return path_; }
  std::unique_ptr<MediaFile> take_file() { return std::move(file_); }
  OpenFailure failure() const { return failure_; }

 private:
  void run() override {
    file_ = open_(path_, failure_);
    process_scheduler().notify(arrival_);
  }

  // Completes on the UI thread once the opening thread is done.
  class Arrival : public CActive {
   public:
    explicit Arrival(std::function<void()> arrived) : arrived_(std::move(arrived)) {}
    void run() override { arrived_(); }
    void on_cancel() override {}  // the thread ends by itself: opening cannot be stopped

   private:
    std::function<void()> arrived_;
  };

  const WString path_;
  const Open open_;
  std::unique_ptr<MediaFile> file_;          // written by the thread before it notifies
  OpenFailure failure_ = OpenFailure::none;  // likewise
  Arrival arrival_;
};

SongOpener::SongOpener(Done done, Open open)
    : done_(std::move(done)),
      open_(open ? std::move(open)
                 : Open([](const WString& path, OpenFailure& failure) { return open_media_file(path, &failure); })) {}

SongOpener::~SongOpener() {
  if (task_) platform::set_cursor(previous_cursor_);
  task_.reset();
}

bool SongOpener::busy() const { return task_ != nullptr; }

void SongOpener::open(WStringView path) {
  get_log() << "SongOpener::open path=" << path << "\n";
  if (task_) {
    next_ = std::make_unique<WString>(path);
    return;
  }
  previous_cursor_ = platform::set_cursor(platform::CursorShape::wait);
  start(WString(path));
}

void SongOpener::start(WString path) {
  task_ = std::make_unique<Task>(std::move(path), open_, [this] { finished(); });
  task_->begin();
}

void SongOpener::finished() {
  // The arrival is no longer active: the task may go once its thread has ended.
  auto task = std::move(task_);
  task->wait();
  if (next_) {
    // A newer choice came meanwhile: this result is stale.
    auto next = std::move(next_);
    start(std::move(*next));
    return;
  }
  platform::set_cursor(previous_cursor_);
  auto file = task->take_file();
  const OpenFailure failure = task->failure();
  const WString path = task->path();
  task.reset();
  done_(path, std::move(file), failure);
}

}  // namespace cadenzo
