#pragma once
// The screen in memory: the device shell presents into a frame here, and input is
// injected (taps, drags, keys, text, dropped files) from any thread, as a test or the
// script driver would. It is the UI thread's event source, so waiting never polls:
// injected events and wake() end the wait.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/shell/display_output.h"
#include "platform/shell/shell_overlay.h"
#include "platform/window/message_queue.h"

namespace cadenzo::platform {

class DeviceShell;

class HeadlessDisplay : public EventSource, public DisplayOutput {
 public:
  // On the UI thread: becomes its event source.
  HeadlessDisplay();
  ~HeadlessDisplay() override;
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  // The shell whose input and frames this display carries. UI thread, once.
  void attach(DeviceShell* shell);

  // EventSource (UI thread; wake from any thread).
  void wait(std::optional<std::uint32_t> timeout_ms) override;
  void wake() override;
  void pump() override;

  // DisplayOutput (UI thread).
  void present(const Bitmap& frame) override;

  // Injection: safe from any thread; events reach the shell in order at the next pump.
  void inject_pointer(PointerAction action, Point screen_point);
  void inject_tap(Point screen_point);
  // Down at `from`, `steps` moves along the line, up at `to`.
  void inject_drag(Point from, Point to, int steps = 8);
  void inject_key(std::uint32_t virtual_key, bool down);
  void inject_text(std::u16string_view text);
  // A file dropped on the screen from the desktop (file_drop.h).
  void inject_drop(const std::string& host_path);
  // Runs `task` on the UI thread at its next pump. Any thread.
  void run_on_ui_thread(std::function<void()> task);

  // Waits until the UI thread has handled everything injected so far and is waiting
  // for more. False on time-out or when the program has ended. Not on the UI thread.
  bool wait_until_idle(int timeout_ms);
  // Runs `task` on the UI thread and waits for it; false on time-out or ended program.
  bool call_on_ui_thread(const std::function<void()>& task, int timeout_ms);
  // The frame as the shell composes it now (waits for the UI thread). Not on the UI thread.
  std::optional<Bitmap> capture(int timeout_ms);
  // The last presented frame (empty before the first). Any thread.
  Bitmap last_frame() const;

  // The program's loop has ended: waits and calls stop at once. Any thread.
  void program_ended();
  bool ended() const;
  // Asks the program to end: its loops get quit messages until they are all gone.
  void request_quit();

 private:
  void push(std::function<void(DeviceShell&)> event);

  DeviceShell* shell_ = nullptr;  // UI thread only
  mutable std::mutex mutex_;      // guards everything below
  std::condition_variable changed_;
  std::deque<std::function<void(DeviceShell&)>> events_;
  std::deque<std::function<void()>> tasks_;
  std::uint64_t queued_ = 0;     // events and tasks ever queued
  std::uint64_t handled_ = 0;    // of those, handled by the UI thread
  std::uint64_t idle_mark_ = 0;  // handled_ when the UI thread last went idle
  bool rested_ = false;          // the UI thread has gone idle at least once
  bool woken_ = false;
  bool ended_ = false;
  bool quitting_ = false;
  Bitmap frame_;
};

}  // namespace cadenzo::platform
