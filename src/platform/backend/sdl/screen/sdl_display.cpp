#include "platform/backend/sdl/screen/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/backend/sdl/screen/sdl_keys.h"
#include "platform/backend/sdl/screen/window_placement.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/file_drop.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlDisplay> display(new SdlDisplay());
  const auto& profile = device_profile();
  display->zoom_ = std::max(1, profile.zoom);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Made where it fits, as far as is known before it exists; placed again once shown,
  // when the desktop has put its frame around it (a position set while the window is
  // hidden is not kept by every X11 desktop).
  const Size screen{profile.screen_width, profile.screen_height};
  SDL_Rect usable{};
  Rect area;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) area = Rect::from({usable.x, usable.y}, {usable.w, usable.h});
  const WindowPlacement first = place_window(screen, display->zoom_, area, {});
  display->window_ = SDL_CreateWindow(title.c_str(), first.client.left, first.client.top, first.client.width(),
                                      first.client.height(), 0);
  if (display->window_) {
    display->place(screen);
    display->renderer_ = SDL_CreateRenderer(display->window_, -1, 0);
  }
  if (!display->renderer_ || !display->create_texture({profile.screen_width, profile.screen_height})) {
    error = SDL_GetError();
    return nullptr;  // the destructor releases what was made
  }
  display->wake_event_ = SDL_RegisterEvents(1);
  for (int i = 0; i < 4; ++i) display->cursors_[i] = SDL_CreateSystemCursor(sdl_cursors[i]);
  SDL_DisableScreenSaver();
  SDL_StartTextInput();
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
    if (cursor) SDL_FreeCursor(cursor);
  }
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_EnableScreenSaver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlDisplay::attach(DeviceShell* shell) { shell_ = shell; }

bool SdlDisplay::create_texture(Size size) {
  if (texture_) SDL_DestroyTexture(texture_);
  // 0x00RRGGBB in memory order, exactly our bitmaps' pixels.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
  return texture_ != nullptr;
}

void SdlDisplay::wait(std::optional<std::uint32_t> timeout_ms) {
  if (shell_) shell_->update();
  apply_cursor();
  // Waits for any event, ours included; pump() takes them.
  SDL_WaitEventTimeout(nullptr, timeout_ms ? static_cast<int>(std::min<std::uint32_t>(*timeout_ms, 1u << 30)) : -1);
}

void SdlDisplay::wake() {
  SDL_Event event{};
  event.type = wake_event_;
  SDL_PushEvent(&event);
}

void SdlDisplay::pump() {
  if (closing_) post_quit_message(0);  // until every loop of the program has ended
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
      // The dropped name is ours to free; dropped text is not a file and goes nowhere.
      if (event.type == SDL_DROPFILE && event.drop.file && shell_) drop_file(event.drop.file);
      SDL_free(event.drop.file);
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
      case SDL_MOUSEMOTION: shell_->pointer(PointerAction::move, {event.motion.x / zoom_, event.motion.y / zoom_}); break;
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
  if (!texture_ || frame.empty()) return;
  SDL_UpdateTexture(texture_, nullptr, frame.row(0), frame.width() * 4);
  show_last_frame();
}

void SdlDisplay::show_last_frame() {
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::left_screen() { SDL_MinimizeWindow(window_); }

void SdlDisplay::screen_resized(Size size) {
  place(size);
  create_texture(size);
}

void SdlDisplay::place(Size screen) {
  const int asked = std::max(1, device_profile().zoom);
  SDL_Rect usable{};
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  Rect area;
  if (SDL_GetDisplayUsableBounds(index, &usable) == 0) area = Rect::from({usable.x, usable.y}, {usable.w, usable.h});
  WindowFrame frame;
  SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right);
  const WindowPlacement placement = place_window(screen, asked, area, frame);
  if (placement.zoom != asked && placement.zoom != zoom_) {
    placement_notes_.push_back("zoom " + std::to_string(asked) + " lowered to " + std::to_string(placement.zoom) +
                               ": the window fits the desktop's usable area " + std::to_string(area.width()) + "x" +
                               std::to_string(area.height()));
  }
  zoom_ = placement.zoom;
  SDL_SetWindowSize(window_, placement.client.width(), placement.client.height());
  SDL_SetWindowPosition(window_, placement.client.left, placement.client.top);
}

void SdlDisplay::apply_cursor() {
  const int wanted = wanted_cursor_;
  if (wanted == shown_cursor_ || !cursors_[wanted]) return;
  SDL_SetCursor(cursors_[wanted]);
  shown_cursor_ = wanted;
}

void SdlDisplay::put_text(const std::u16string& text) { SDL_SetClipboardText(utf16_to_utf8(text).c_str()); }

std::optional<std::u16string> SdlDisplay::get_text() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::u16string result = utf8_to_utf16(text);
  SDL_free(text);
  return result;
}

}  // namespace cadenzo::platform
