#pragma once
// The device screen in a desktop window (SDL2): frames shown through the window's own
// surface (no GPU renderer: its set-up costs more than the whole start-up where no GPU
// is present), with nearest-neighbour
// zoom by the profile's zoom (lowered where the window would not fit the desktop, and
// the window kept inside the desktop's usable area: window_placement.h), the mouse as the stylus, the keyboard as the
// device's keys, typed text as characters, files dropped on the window as drops (file_drop.h), the desktop's clipboard
// and cursors, and the screen saver held off while the program runs. It is the UI thread's event source: waiting sleeps
// in SDL's event wait, and other threads wake it with an SDL user event. Everything but wake() on the UI thread (SDL's
// video rules).
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/clipboard.h"
#include "platform/shell/display_output.h"
#include "platform/window/cursor.h"
#include "platform/window/message_queue.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;

namespace cadenzo::platform {

class DeviceShell;

class SdlDisplay : public EventSource, public DisplayOutput, public ClipboardBackend {
 public:
  // Opens the window for the current device profile; null with `error` set when SDL
  // has no display.
  static std::unique_ptr<SdlDisplay> open(const std::string& title, std::string& error);
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  void attach(DeviceShell* shell);
  // For the log: what the placement had to change ("zoom 2 lowered to 1: ..."), and when
  // the first frame was shown. Each note is taken once.
  std::vector<std::string> take_notes() { return std::move(notes_); }

  // EventSource
  void wait(std::optional<std::uint32_t> timeout_ms) override;
  void wake() override;
  void pump() override;

  // DisplayOutput
  void present(const Bitmap& frame) override;
  void screen_resized(Size size) override;
  // The desktop's counterpart of the device's home screen: the window minimises, and
  // the program's screen comes back when it is restored.
  void left_screen() override;
  void bring_to_front() override;

  // ClipboardBackend
  void put_text(const std::u16string& text) override;
  std::optional<std::u16string> get_text() override;

 private:
  SdlDisplay() = default;
  bool create_frame(Size size);
  // Sizes and places the window for the screen (window_placement.h).
  void place(Size screen);
  void apply_cursor();
  void show_last_frame();

  DeviceShell* shell_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the last frame, at the screen's size
  bool shown_once_ = false;
  SDL_Cursor* cursors_[4] = {};
  std::uint32_t wake_event_ = 0;
  int zoom_ = 1;
  bool closing_ = false;
  bool mouse_down_ = false;
  std::atomic<int> wanted_cursor_{0};  // CursorShape, set from any thread
  int shown_cursor_ = -1;
  std::vector<std::string> notes_;
};

}  // namespace cadenzo::platform
