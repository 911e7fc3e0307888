#include "platform/backend/sdl/screen/sdl_display.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/backend/sdl/library/sdl_library.h"
#include "platform/backend/sdl/screen/sdl_keys.h"
#include "platform/backend/sdl/screen/window_placement.h"
#include "platform/backend/sdl/screen/x_settings.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/file_drop.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"
#include "platform/window/double_click_time.h"

namespace cadenzo::platform {

namespace {

const SdlLibrary* sdl = nullptr;  // set by the first open(), before anything else here runs

CursorShape cursor_shapes[] = {CursorShape::arrow, CursorShape::wait, CursorShape::hand, CursorShape::text};
SDL_SystemCursor sdl_cursors[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_HAND,
                                  SDL_SYSTEM_CURSOR_IBEAM};

int cursor_index(CursorShape shape) {
  for (int i = 0; i < 4; ++i) {
    if (cursor_shapes[i] == shape) return i;
  }
  return 0;
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(const std::string& title, std::string& error) {
  if (!sdl && !(sdl = sdl_library(error))) return nullptr;
  if (sdl->InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = sdl->GetError();
    return nullptr;
  }
  // A double click is as quick as the desktop's own, where the desktop says.
  if (const auto time = desktop_double_click_time()) set_double_click_time(*time);
  std::unique_ptr<SdlDisplay> display(new SdlDisplay());
  const auto& profile = device_profile();
  display->zoom_ = std::max(1, profile.zoom);
  // Frames are drawn by the program itself: the window's surface goes straight to the
  // X server. SDL would otherwise put a GL renderer behind it, whose set-up (a software
  // GL where no GPU is present) takes longer than everything else at start-up.
  sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Made where it fits, as far as is known before it exists; placed again once shown,
  // when the desktop has put its frame around it (a position set while the window is
  // hidden is not kept by every X11 desktop).
  const Size screen{profile.screen_width, profile.screen_height};
  SDL_Rect usable{};
  Rect area;
  if (sdl->GetDisplayUsableBounds(0, &usable) == 0) area = Rect::from({usable.x, usable.y}, {usable.w, usable.h});
  const WindowPlacement first = place_window(screen, display->zoom_, area, {});
  display->window_ = sdl->CreateWindow(title.c_str(), first.client.left, first.client.top, first.client.width(),
                                       first.client.height(), 0);
  if (display->window_) display->place(screen);
  if (!display->window_ || !display->create_frame({profile.screen_width, profile.screen_height})) {
    error = sdl->GetError();
    return nullptr;  // the destructor releases what was made
  }
  display->wake_event_ = sdl->RegisterEvents(1);
  for (int i = 0; i < 4; ++i) display->cursors_[i] = sdl->CreateSystemCursor(sdl_cursors[i]);
  sdl->DisableScreenSaver();
  sdl->StartTextInput();
  SdlDisplay* raw = display.get();
  raw->wanted_cursor_ = cursor_index(current_cursor());
  set_cursor_listener([raw](CursorShape shape) {
    raw->wanted_cursor_ = cursor_index(shape);
    raw->wake();
  });
  set_clipboard_backend(raw);
  set_event_source(raw);
  return display;
}

SdlDisplay::~SdlDisplay() {
  if (wake_event_) {
    set_event_source(nullptr);
    set_clipboard_backend(nullptr);
    set_cursor_listener({});
  }
  for (auto* cursor : cursors_) {
    if (cursor) sdl->FreeCursor(cursor);
  }
  if (frame_) sdl->FreeSurface(frame_);
  if (window_) sdl->DestroyWindow(window_);
  sdl->EnableScreenSaver();
  sdl->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlDisplay::attach(DeviceShell* shell) { shell_ = shell; }

bool SdlDisplay::create_frame(Size size) {
  if (frame_) sdl->FreeSurface(frame_);
  // 0x00RRGGBB in memory order, exactly our bitmaps' pixels.
  frame_ = sdl->CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
  return frame_ != nullptr;
}

void SdlDisplay::wait(std::optional<std::uint32_t> timeout_ms) {
  if (shell_) shell_->update();
  apply_cursor();
  // Waits for any event, ours included; pump() takes them.
  sdl->WaitEventTimeout(nullptr, timeout_ms ? static_cast<int>(std::min<std::uint32_t>(*timeout_ms, 1u << 30)) : -1);
}

void SdlDisplay::wake() {
  SDL_Event event{};
  event.type = wake_event_;
  sdl->PushEvent(&event);
}

void SdlDisplay::pump() {
  if (closing_) post_quit_message(0);  // until every loop of the program has ended
  SDL_Event event;
  while (sdl->PollEvent(&event)) {
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
      // The dropped name is ours to free; dropped text is not a file and goes nowhere.
      if (event.type == SDL_DROPFILE && event.drop.file && shell_) drop_file(event.drop.file);
      sdl->free(event.drop.file);
      continue;
    }
    if (!shell_) continue;
    switch (event.type) {
      case SDL_QUIT:
        closing_ = true;
        post_quit_message(0);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        mouse_down_ = event.type == SDL_MOUSEBUTTONDOWN;
        shell_->pointer(mouse_down_ ? PointerAction::down : PointerAction::up,
                        {event.button.x / zoom_, event.button.y / zoom_});
        break;
      case SDL_MOUSEMOTION:
        shell_->pointer(PointerAction::move, {event.motion.x / zoom_, event.motion.y / zoom_});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const std::uint32_t key = virtual_key_from_sdl(event.key.keysym.scancode)) {
          shell_->key(key, event.type == SDL_KEYDOWN);
        }
        break;
      case SDL_TEXTINPUT:
        for (char16_t c : utf8_to_utf16(event.text.text)) shell_->character(c);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) show_last_frame();
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) shell_->return_from_home();
        break;
      default: break;
    }
  }
  apply_cursor();
  if (shell_) shell_->update();
}

void SdlDisplay::present(const Bitmap& frame) {
  if (!frame_ || frame.empty() || frame.width() != frame_->w || frame.height() != frame_->h) return;
  auto* pixels = static_cast<std::uint8_t*>(frame_->pixels);
  for (int y = 0; y < frame.height(); ++y) {
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * frame_->pitch, frame.row(y),
                static_cast<std::size_t>(frame.width()) * 4);
  }
  show_last_frame();
  if (!shown_once_) {
    shown_once_ = true;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    notes_.push_back("first frame shown at " +
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
                     " ms since the epoch");
  }
}

void SdlDisplay::show_last_frame() {
  SDL_Surface* window = sdl->GetWindowSurface(window_);
  if (!window || !frame_) return;
  // Nearest neighbour: SDL's scaled blit of a surface does not smooth.
  if (window->w == frame_->w && window->h == frame_->h) {
    sdl->UpperBlit(frame_, nullptr, window, nullptr);
  } else {
    sdl->UpperBlitScaled(frame_, nullptr, window, nullptr);
  }
  sdl->UpdateWindowSurface(window_);
}

void SdlDisplay::left_screen() { sdl->MinimizeWindow(window_); }

void SdlDisplay::bring_to_front() {
  if (sdl->GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) sdl->RestoreWindow(window_);
  sdl->RaiseWindow(window_);
}

void SdlDisplay::screen_resized(Size size) {
  place(size);
  create_frame(size);
}

void SdlDisplay::place(Size screen) {
  const int asked = std::max(1, device_profile().zoom);
  SDL_Rect usable{};
  const int index = std::max(0, sdl->GetWindowDisplayIndex(window_));
  Rect area;
  if (sdl->GetDisplayUsableBounds(index, &usable) == 0) area = Rect::from({usable.x, usable.y}, {usable.w, usable.h});
  WindowFrame frame;
  sdl->GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right);
  const WindowPlacement placement = place_window(screen, asked, area, frame);
  if (placement.zoom != asked && placement.zoom != zoom_) {
    notes_.push_back("zoom " + std::to_string(asked) + " lowered to " + std::to_string(placement.zoom) +
                     ": the window fits the desktop's usable area " + std::to_string(area.width()) + "x" +
                     std::to_string(area.height()));
  }
  zoom_ = placement.zoom;
  sdl->SetWindowSize(window_, placement.client.width(), placement.client.height());
  sdl->SetWindowPosition(window_, placement.client.left, placement.client.top);
}

void SdlDisplay::apply_cursor() {
  const int wanted = wanted_cursor_;
  if (wanted == shown_cursor_ || !cursors_[wanted]) return;
  sdl->SetCursor(cursors_[wanted]);
  shown_cursor_ = wanted;
}

void SdlDisplay::put_text(const std::u16string& text) { sdl->SetClipboardText(utf16_to_utf8(text).c_str()); }

std::optional<std::u16string> SdlDisplay::get_text() {
  if (!sdl->HasClipboardText()) return std::nullopt;
  char* text = sdl->GetClipboardText();
  if (!text) return std::nullopt;
  std::u16string result = utf8_to_utf16(text);
  sdl->free(text);
  return result;
}

}  // namespace cadenzo::platform
