// The SDL window backend on SDL's offscreen "dummy" video driver: frames, keys, the
// stylus and dropped files reach the shell, the zoom is undone, and other threads can
// wake the wait.
#include "platform/backend/sdl/screen/sdl_display.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/backend/sdl/screen/sdl_keys.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/file_drop.h"
#include "platform/system/device_profile.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace cadenzo::platform {
namespace {

// Window procedures are free functions, so the messages they see are kept in this file-wide list;
// SetUp empties it after creating the window so each test counts only its own input.
std::vector<Message> got;

// Records only key-down, left-button-down and character messages, then hands every message,
// recorded or not, to the default procedure so the window still behaves normally.
MessageResult recording(WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
  if (id == msg::key_down || id == msg::left_button_down || id == msg::character) got.push_back({w, id, wp, lp});
  return default_window_procedure(w, id, wp, lp);
}

class SdlDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the display is opened, so SDL picks its offscreen driver and no real screen is
    // needed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The profile is process-wide; it is saved here and put back in TearDown so the zoom of 2 set
    // below does not reach other tests.
    saved = device_profile();
    auto profile = default_profile(DeviceKind::pocket_pc);
    profile.zoom = 2;
    set_device_profile(profile);
    std::string error;
    display = SdlDisplay::open("Test", error);
    // GTEST_SKIP leaves SetUp early and skips the test body, but TearDown still runs, which is why
    // it checks the display and the window before using them.
    if (!display) GTEST_SKIP() << "SDL has no dummy video here: " << error;
    shell = std::make_unique<DeviceShell>(*display);
    // Attaching lets the display hand input and frames to the shell; TearDown detaches before the
    // shell is destroyed so the display never points at a freed shell.
    display->attach(shell.get());
    register_window_class({u"SdlTest", 0, recording});
    // The window starts 26 device pixels down, so a device y becomes a client y by subtracting 26.
    window = create_window({u"SdlTest", u"", window_style::popup | window_style::visible, {}, {0, 26, 240, 294}});
    got.clear();
  }
  void TearDown() override {
    if (window) destroy_window(window);
    if (display) display->attach(nullptr);
    shell.reset();
    display.reset();
    set_device_profile(saved);
  }
  // Dispatches messages until the queue is empty, removing each one as it is taken.
  void pump() {
    Message m;
    while (peek_message(m, {}, true)) dispatch_message(m);
  }
  DeviceProfile saved;
  std::unique_ptr<SdlDisplay> display;
  std::unique_ptr<DeviceShell> shell;
  WindowHandle window;
};

// The key, the text and the click are pushed in that order and must come out as window messages in
// the same order.
TEST_F(SdlDisplayTest, KeysTextAndTheMouseBecomeDeviceInput) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "\xc3\xa9", sizeof text.text.text);
  SDL_PushEvent(&text);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 40;  // zoom 2: device (20, 50), client (20, 24)
  click.button.y = 100;
  SDL_PushEvent(&click);
  pump();
  // Asserting the count first keeps the indexing below inside the vector.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].id, msg::key_down);
  EXPECT_EQ(got[0].wparam, vk::enter);
  EXPECT_EQ(got[1].id, msg::character);
  // The two text bytes arrive as one character message carrying this value.
  EXPECT_EQ(got[1].wparam, 0xE9u);
  EXPECT_EQ(got[2].id, msg::left_button_down);
  EXPECT_EQ(got[2].lparam, make_lparam(20, 24));
  shell->update();  // presents a frame without complaint
}

TEST_F(SdlDisplayTest, AnotherThreadEndsTheWait) {
  // The 50 ms sleep makes it likely that the main thread is already blocked in wait() when wake()
  // comes from this thread.
  std::thread waker([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    display->wake();
  });
  const auto start = std::chrono::steady_clock::now();
  // No deadline is passed, so the wake from the other thread is what is expected to end the wait.
  display->wait(std::nullopt);
  waker.join();
  // The wait should end after about 50 ms; the loose bound keeps a slow machine from failing the
  // test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SdlDisplayTest, TheProgramsScreenComesBackWhenTheMinimisedWindowIsRestored) {
  // Leaving minimises the window (the dummy driver cannot show that); restoring it is
  // the way back.
  shell->leave_to_home();
  ASSERT_TRUE(shell->at_home());
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&event);
  // The display's own pump handles the queued SDL event directly, without the window message
  // queue.
  display->pump();
  EXPECT_FALSE(shell->at_home());
}

// The desktop hands SDL the dropped file's name, which the display passes on to
// whoever takes drops and then frees; dropped text is no file.
TEST_F(SdlDisplayTest, AFileDroppedOnTheWindowReachesTheDropHandler) {
  std::vector<std::string> dropped;
  set_file_drop_handler([&](const std::string& path) { dropped.push_back(path); });
  // SDL_strdup makes a copy that the display takes over and frees; if the push fails, the event
  // never reaches the display, so the copy is freed here instead.
  const auto push = [](std::uint32_t type, const char* text) {
    SDL_Event event{};
    event.type = type;
    event.drop.file = text ? SDL_strdup(text) : nullptr;
    if (SDL_PushEvent(&event) <= 0) SDL_free(event.drop.file);
  };
  push(SDL_DROPBEGIN, nullptr);
  push(SDL_DROPFILE, "/home/a/My Songs/caf\xc3\xa9.mp3");
  push(SDL_DROPTEXT, "just some text");
  push(SDL_DROPCOMPLETE, nullptr);
  display->pump();
  // Only the file drop reaches the handler; the begin, text and complete events add nothing.
  EXPECT_EQ(dropped, (std::vector<std::string>{"/home/a/My Songs/caf\xc3\xa9.mp3"}));

  // Without a handler a drop goes nowhere, and its name is still freed.
  set_file_drop_handler({});
  push(SDL_DROPFILE, "/home/a/other.mp3");
  display->pump();
  // The size staying at 1 shows the earlier handler was not called once the handler was emptied.
  EXPECT_EQ(dropped.size(), 1u);
}

// A key of 0 marks a scancode that has no virtual key.
TEST(SdlKeysTest, TheDesktopKeyboardMapsToVirtualKeys) {
  struct Case {
    SDL_Scancode scancode;
    std::uint32_t key;
  } cases[] = {
      {SDL_SCANCODE_A, vk::letter_a},
      {SDL_SCANCODE_Z, vk::letter_a + 25},
      {SDL_SCANCODE_0, vk::digit_0},
      {SDL_SCANCODE_9, vk::digit_0 + 9},
      {SDL_SCANCODE_F3, vk::f3},
      {SDL_SCANCODE_F4, vk::f4},
      {SDL_SCANCODE_KP_ENTER, vk::enter},
      {SDL_SCANCODE_BACKSPACE, vk::back},
      {SDL_SCANCODE_PAGEUP, vk::prior},
      {SDL_SCANCODE_RCTRL, vk::control},
      {SDL_SCANCODE_APPLICATION, vk::apps},
      {SDL_SCANCODE_GRAVE, 0},
      {SDL_SCANCODE_KP_5, 0},
  };
  // Streaming the scancode names the failing case, since the loop gives no other trace.
  for (const auto& c : cases) EXPECT_EQ(virtual_key_from_sdl(c.scancode), c.key) << c.scancode;
}

}  // namespace
}  // namespace cadenzo::platform
