// A 480x640 form (Pocket PC with soft keys, the skin at scale 2) with 30 skinned
// buttons (masked nine-zone pictures and text):
//   FullRepaint          the whole form through the back buffer
//   PressedButtonRepaint one pressed button, its dirty region only
//   ScriptedTapToFrame   a tap injected by another thread (as the script driver does)
//                        until the UI thread has repainted and composed the frame
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "base/text_sink.h"
#include "bench/support/headless_world.h"
#include "controls/control_button.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"
#include "skin/form.h"
#include "skin/form_impl.h"

namespace {

using namespace cadenzo;

// The form with its buttons, made on the UI thread.
struct FormWorld : bench::HeadlessWorld {
  FormWorld() : HeadlessWorld(CADENZO_FORMS_SKIN) {
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmButtons", nullptr);
    const platform::Size size = form->size();
    const int w = size.width / 5, h = size.height / 6;
    for (int i = 0; i < 30; ++i) {
      auto& button = form->make<ControlButton>(u"btnPlain");
      button.set_rect({(i % 5) * w + 2, (i / 5) * h + 2}, {w - 4, h - 4});
      button.set_text(u"Button " + render_int64(i));
      buttons.push_back(&button);
    }
    paint();
  }
  ~FormWorld() { form.reset(); }
  void paint() { platform::send_message(form->window(), platform::msg::paint, 0, 0); }

  std::unique_ptr<Form> form;
  std::vector<ControlButton*> buttons;
};

void FullRepaint(benchmark::State& state) {
  FormWorld world;
  for (auto _ : state) {
    world.form->impl().mark_all_dirty();
    world.paint();
  }
  state.counters["controls"] = static_cast<double>(world.form->controls().size());
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

void PressedButtonRepaint(benchmark::State& state) {
  FormWorld world;
  ControlButton& button = *world.buttons[12];
  button.on_left_down({button.position().x + 5, button.position().y + 5}, false);
  for (auto _ : state) {
    button.repaint();
    world.paint();
  }
}
BENCHMARK(PressedButtonRepaint)->Unit(benchmark::kMillisecond);

void ScriptedTapToFrame(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable ready_changed;
  platform::HeadlessDisplay* display = nullptr;
  platform::Point tap_at;
  std::thread ui([&] {
    FormWorld world;
    const platform::Rect r = world.buttons[12]->rect();
    {
      std::lock_guard lock(mutex);
      display = &world.display;
      tap_at = platform::client_to_screen(world.form->window(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    ready_changed.notify_all();
    world.form->do_modal();  // until the display asks the program to quit
  });
  {
    std::unique_lock lock(mutex);
    ready_changed.wait(lock, [&] { return display != nullptr; });
  }
  display->wait_until_idle(5000);
  for (auto _ : state) {
    display->inject_tap(tap_at);
    if (!display->wait_until_idle(5000)) state.SkipWithError("the form did not answer");
  }
  display->request_quit();
  ui.join();
}
BENCHMARK(ScriptedTapToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
