/*
 * An in-memory event source for the UI thread. Any thread queues shell events or tasks under one
 * mutex, and the UI thread drains them in pump(), taking tasks before events and counting each one
 * it handles. wait() records how far handling had got when the UI thread went idle, and
 * wait_until_idle() compares that with the number queued. call_on_ui_thread() and capture() build
 * on run_on_ui_thread() with shared results, while program_ended() and request_quit() set flags
 * that end waits or make pump() post quit messages.
 */
#include "platform/backend/headless/screen/headless_display.h"

#include <chrono>
#include <cstdint>

#include "platform/shell/device_shell.h"
#include "platform/shell/file_drop.h"

namespace cadenzo::platform {

HeadlessDisplay::HeadlessDisplay() { set_event_source(this); }

HeadlessDisplay::~HeadlessDisplay() { set_event_source(nullptr); }

void HeadlessDisplay::attach(DeviceShell* shell) { shell_ = shell; }

void HeadlessDisplay::wait(std::optional<std::uint32_t> timeout_ms) {
  if (shell_) shell_->update();  // the frame is current whenever the program rests
  std::unique_lock lock(mutex_);
  auto ready = [&] { return woken_ || !events_.empty() || !tasks_.empty(); };
  // Waiting out a tap-and-hold is no rest: the press it watches is not handled yet.
  const bool resting = !shell_ || !shell_->recognizing_hold();
  // Going idle records handled_ as the idle mark. If queued_ and handled_ are both 3 when the
  // queues are found empty, idle_mark_ becomes 3, and a wait_until_idle() that took 3 as its
  // target can return.
  if (!ready() && resting) {
    idle_mark_ = handled_;
    rested_ = true;
    changed_.notify_all();
  }
  if (!ready()) {
    if (timeout_ms) {
      changed_.wait_for(lock, std::chrono::milliseconds(*timeout_ms), ready);
    } else {
      changed_.wait(lock, ready);
    }
  }
  // Cleared so that one wake() ends only the wait now in progress.
  woken_ = false;
}

void HeadlessDisplay::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  changed_.notify_all();
}

void HeadlessDisplay::pump() {
  bool quitting;
  {
    std::lock_guard lock(mutex_);
    quitting = quitting_;
  }
  // Every loop of the program ends: each one that takes the quit message leaves and
  // the next one out gets another.
  if (quitting) post_quit_message(0);
  // One item is taken per lock and run outside it, because a task or event may call push() or
  // another locking method, and std::mutex does not allow a second lock from the same thread.
  for (;;) {
    std::function<void(DeviceShell&)> event;
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (!tasks_.empty()) {
        task = std::move(tasks_.front());
        tasks_.pop_front();
      } else if (!events_.empty()) {
        event = std::move(events_.front());
        events_.pop_front();
      } else {
        break;
      }
    }
    if (task) task();
    if (event && shell_) event(*shell_);
    {
      std::lock_guard lock(mutex_);
      // Counted only after the item has run, and also when no shell was attached, so handled_ can
      // catch up with queued_ and wait_until_idle() never sees an item as handled before its
      // effects.
      ++handled_;
    }
  }
  if (shell_) shell_->update();
}

void HeadlessDisplay::present(const Bitmap& frame) {
  std::lock_guard lock(mutex_);
  frame_ = frame;
}

void HeadlessDisplay::push(std::function<void(DeviceShell&)> event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    ++queued_;
  }
  changed_.notify_all();
}

void HeadlessDisplay::inject_pointer(PointerAction action, Point p) {
  push([action, p](DeviceShell& shell) { shell.pointer(action, p); });
}

void HeadlessDisplay::inject_tap(Point p) {
  inject_pointer(PointerAction::down, p);
  inject_pointer(PointerAction::up, p);
}

// With steps 4, from x 0 to x 10, the moves fall at 2, 5, 7 and 10, so the last move lands on
// `to`. A steps value below 1 still gives one move.
void HeadlessDisplay::inject_drag(Point from, Point to, int steps) {
  inject_pointer(PointerAction::down, from);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // In 64 bits: the distance between two ints need not fit in one.
    const auto between = [&](int a, int b) {
      return static_cast<int>(a + (static_cast<std::int64_t>(b) - a) * i / steps);
    };
    inject_pointer(PointerAction::move, {between(from.x, to.x), between(from.y, to.y)});
  }
  inject_pointer(PointerAction::up, to);
}

void HeadlessDisplay::inject_key(std::uint32_t virtual_key, bool down) {
  push([virtual_key, down](DeviceShell& shell) { shell.key(virtual_key, down); });
}

void HeadlessDisplay::inject_text(std::u16string_view text) {
  // One event per UTF-16 code unit, so a surrogate pair reaches the shell as two characters.
  for (char16_t c : text) push([c](DeviceShell& shell) { shell.character(c); });
}

void HeadlessDisplay::inject_drop(const std::string& host_path) {
  push([host_path](DeviceShell&) { drop_file(host_path); });
}

void HeadlessDisplay::run_on_ui_thread(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ++queued_;
  }
  changed_.notify_all();
}

// The target is the count queued at the moment of the call, so anything injected later is not
// waited for. An ended program gives false even when the condition holds.
bool HeadlessDisplay::wait_until_idle(int timeout_ms) {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = queued_;
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return ended_ || (rested_ && idle_mark_ >= target && handled_ >= target);
  }) && !ended_;
}

bool HeadlessDisplay::call_on_ui_thread(const std::function<void()>& task, int timeout_ms) {
  // The task may outlive a time-out; it then runs against this shared flag only.
  auto done = std::make_shared<bool>(false);
  // The task is copied into shared storage because the caller's reference may be gone by the time
  // a timed-out task finally runs.
  auto run = std::make_shared<std::function<void()>>(task);
  run_on_ui_thread([this, done, run] {
    (*run)();
    {
      std::lock_guard lock(mutex_);
      *done = true;
    }
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  // True only when the task really ran; returning for an ended program gives false.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return *done || ended_; }) && *done;
}

// Nothing is returned on a time-out, on an ended program, without a shell, or when the composed
// bitmap is empty.
std::optional<Bitmap> HeadlessDisplay::capture(int timeout_ms) {
  auto copy = std::make_shared<Bitmap>();
  if (!call_on_ui_thread(
          [this, copy] {
            if (shell_) *copy = shell_->compose();
          },
          timeout_ms)) {
    return std::nullopt;
  }
  if (copy->empty()) return std::nullopt;
  return *copy;
}

Bitmap HeadlessDisplay::last_frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

void HeadlessDisplay::program_ended() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

bool HeadlessDisplay::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

// woken_ is set too, so a resting wait() returns and the following pump() sees quitting_ and posts
// a quit message.
void HeadlessDisplay::request_quit() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
    woken_ = true;
  }
  changed_.notify_all();
}

}  // namespace cadenzo::platform
