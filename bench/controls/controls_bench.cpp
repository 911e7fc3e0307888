// Controls on a Pocket PC with soft keys at 480x640 (the controls test skin at scale 2):
//   GridViewportPaint/N   a 480x640 grid viewport of N rows (a picture and a text per
//                         row) painted whole; the cost must not grow with N
//   GridKeyMoveRepaint/N  Down pressed on the grid (the current row moves by one, the
//                         view follows) and the whole viewport painted again
//   PopupBuildAndPaint    a popup of 20 entries built from menu items, laid out and
//                         drawn on the screen
//   ShowPopup             show_popup of 20 entries, opened and dismissed at once (the
//                         shell's modal loop included)
#include <benchmark/benchmark.h>

#include <memory>

#include "base/text_sink.h"
#include "bench/support/headless_world.h"
#include "controls/grid/control_grid.h"
#include "controls/grid/row_selection.h"
#include "controls/menus/menu_commands.h"
#include "controls/menus/show_popup.h"
#include "platform/gfx/bitmap.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/popup_menu_view.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"
#include "skin/form.h"

namespace {

using namespace cadenzo;

class BenchGrid : public ControlGrid, public RowSelection {
 public:
  BenchGrid(ControlContainer& owner, int rows) : ControlGrid(owner, u"lstItems"), rows_(rows) {}
  int row_count() const override { return rows_; }
  int column_count() const override { return 2; }
  int column_width(int column) const override { return column == 0 ? -3 : -1; }
  void draw_cell(int column, int row, Surface& surface, platform::Point at, platform::Size size, bool selected,
                 bool highlighted) override {
    const ButtonLook& look = look_for(selected, highlighted);
    look.picture.draw(surface, at, size);
    const WString text =
        column == 0 ? u"Song number " + render_int64(row) + u".mp3" : render_int64(row % 1000) + u" kB";
    look.font.draw_text(surface, look.color, text, at, size, HorizontalAlignment::left, VerticalAlignment::centre);
  }

 private:
  int rows_;
};

struct World : bench::HeadlessWorld {
  World() : HeadlessWorld(CADENZO_CONTROLS_SKIN) {
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmGrid", nullptr);
  }
  ~World() { form.reset(); }
  std::unique_ptr<Form> form;
};

struct GridWorld : World {
  explicit GridWorld(int rows)
      : grid(form->make<BenchGrid>(rows)), frame(platform::make_bitmap(480, 640, 0)), dc(frame) {
    grid.set_rect({0, 0}, {480, 640});
    grid.layout();
    form->set_active(true);
    grid.select(0);
  }
  void paint() {
    Surface surface{dc};
    grid.paint(surface, {0, 0, 480, 640});
  }
  BenchGrid& grid;
  platform::BitmapPtr frame;
  platform::DrawingContext dc;
};

void GridViewportPaint(benchmark::State& state) {
  GridWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.paint();
  state.counters["visible_rows"] = world.grid.page_rows();
}
BENCHMARK(GridViewportPaint)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void GridKeyMoveRepaint(benchmark::State& state) {
  GridWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!world.grid.on_key_down(Key::down)) world.grid.select(0);  // at the end: back to the top
    world.paint();
  }
}
BENCHMARK(GridKeyMoveRepaint)->Arg(10000)->Unit(benchmark::kMicrosecond);

MenuItem twenty_entries() {
  MenuItem menu;
  for (int i = 0; i < 20; ++i) {
    MenuItem item;
    item.id = u"menuEntry" + render_int64(i);
    item.text = u"Entry number " + render_int64(i);
    item.checked = i == 3;
    item.enabled = i != 7;
    item.separator_after = i % 5 == 4;
    menu.children.push_back(std::move(item));
  }
  return menu;
}

void PopupBuildAndPaint(benchmark::State& state) {
  World world;
  const MenuItem menu = twenty_entries();
  platform::DrawingContext screen(world.shell->frame());
  for (auto _ : state) {
    CommandTable table{{}};
    const platform::MenuHandle popup = platform::create_popup_menu();
    fill_popup_menu(popup, menu.children, table);
    platform::PopupMenuView view(world.shell->theme(), popup, {10, 600},
                                 platform::track_flags::left | platform::track_flags::bottom,
                                 world.shell->screen_rect());
    view.paint(screen);
    platform::destroy_menu(popup);
  }
}
BENCHMARK(PopupBuildAndPaint)->Unit(benchmark::kMicrosecond);

void ShowPopup(benchmark::State& state) {
  World world;
  const MenuItem menu = twenty_entries();
  // Dismisses the popup from inside its own loop, once the frame with it is composed.
  platform::register_window_class({u"BenchDismiss", 0, platform::default_window_procedure});
  const platform::WindowHandle dismisser = platform::create_window({u"BenchDismiss", u"", 0, {}, platform::Rect{}});
  platform::set_window_procedure(
      dismisser,
      [&](platform::WindowHandle, std::uint32_t, platform::WParam, platform::LParam) -> platform::MessageResult {
        world.shell->compose();
        world.shell->key(platform::vk::escape, true);
        return 0;
      });
  for (auto _ : state) {
    platform::post_message(dismisser, platform::msg::user, 0, 0);
    benchmark::DoNotOptimize(
        show_popup(*world.form, menu, {10, 300}, HorizontalAlignment::left, VerticalAlignment::top));
  }
  platform::set_window_procedure(dismisser, platform::default_window_procedure);
  platform::destroy_window(dismisser);
}
BENCHMARK(ShowPopup)->Unit(benchmark::kMicrosecond);

}  // namespace
