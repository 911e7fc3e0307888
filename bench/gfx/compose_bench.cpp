// Composing and presenting a full 480 x 640 frame: three windows, the navigation bar
// with its OK button, the soft-key bar and an open popup menu.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/backend/sdl/screen/sdl_display.h"
#include "platform/gfx/window_surface.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/done_button.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_bar.h"
#include "platform/system/device_profile.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::platform {
namespace {

MessageResult painter(WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
  if (id == msg::paint) {
    PaintScope scope(w);
    const Color colours[] = {rgb(240, 240, 230), rgb(200, 220, 255), rgb(255, 230, 200)};
    scope.context().fill_rect({0, 0, 1000, 1000}, colours[w.value % 3]);
    return 0;
  }
  return default_window_procedure(w, id, wp, lp);
}

// Builds the scene on `output`'s shell, then measures `present(compose())` while the
// popup menu is open (inside its modal loop).
template <typename Output>
void run_scene(benchmark::State& state, Output& output, DeviceShell& shell) {
  register_window_class({u"BenchWindow", 0, painter});
  const Rect work{0, shell.top_bar().bottom, shell.screen_rect().right, shell.bottom_bar().top};
  const auto style = window_style::popup | window_style::visible;
  const WindowHandle a = create_window({u"BenchWindow", u"Back", style, {}, work});
  const WindowHandle b = create_window({u"BenchWindow", u"Middle", style, {}, {40, 120, 440, 500}});
  const WindowHandle c = create_window({u"BenchWindow", u"Front", style, {}, {100, 200, 380, 420}});
  MenuBarTemplate bar;
  bar.buttons.push_back({100, u"Select", button_state::enabled, button_style::auto_size, {}});
  bar.buttons.push_back({101, u"Menu", button_state::enabled, button_style::drop_down, {{u"Item", 102, 0, {}}}});
  register_menu_bar_template(1, bar);
  create_menu_bar({c, 1, 0});
  set_done_button(c, done_button::show);
  Message m;
  while (peek_message(m, {}, true)) dispatch_message(m);

  const MenuHandle menu = create_popup_menu();
  for (int i = 0; i < 8; ++i) append_menu(menu, i == 3 ? menu_flags::checked : 0, 10 + i, u"Popup item\tCtrl+I");
  output.run_on_ui_thread([&] {
    for (auto _ : state) output.present(shell.compose());
  });
  output.inject_tap({1, 1});  // closes the menu once measured
  track_popup_menu(menu, track_flags::return_command, {120, 200}, c);
  destroy_menu(menu);
  for (auto w : {c, b, a}) destroy_window(w);
}

void BM_ComposeAndPresentHeadless(benchmark::State& state) {
  set_device_profile(default_profile(DeviceKind::pocket_pc_soft_keys));
  HeadlessDisplay display;
  DeviceShell shell(display);
  display.attach(&shell);
  run_scene(state, display, shell);
  display.attach(nullptr);
}
BENCHMARK(BM_ComposeAndPresentHeadless)->Unit(benchmark::kMicrosecond);

// The same through SDL's window code, on its offscreen driver (no desktop needed):
// texture upload and the renderer's copy included.
class SdlWithInjection {
 public:
  SdlWithInjection(SdlDisplay& sdl, HeadlessDisplay& input) : sdl_(sdl), input_(input) {}
  void present(const Bitmap& frame) { sdl_.present(frame); }
  void run_on_ui_thread(std::function<void()> task) { input_.run_on_ui_thread(std::move(task)); }
  void inject_tap(Point p) { input_.inject_tap(p); }

 private:
  SdlDisplay& sdl_;
  HeadlessDisplay& input_;
};

void BM_ComposeAndPresentSdlOffscreen(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  set_device_profile(default_profile(DeviceKind::pocket_pc_soft_keys));
  std::string error;
  auto sdl = SdlDisplay::open("Benchmark", error);
  if (!sdl) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Input and the UI thread's waiting come from the in-memory display; frames go to SDL.
  HeadlessDisplay input;
  DeviceShell shell(input);
  input.attach(&shell);
  SdlWithInjection output(*sdl, input);
  run_scene(state, output, shell);
  input.attach(nullptr);
}
BENCHMARK(BM_ComposeAndPresentSdlOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cadenzo::platform
