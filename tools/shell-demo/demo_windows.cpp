/*
 * Creates and paints the demonstration's windows. create_demo_windows stores the caller's
 * fallback, registers one class whose procedure serves main, notes and palette, and creates them
 * in the area between the shell's bars. demo_procedure chooses what to paint by caption and passes
 * everything else to the fallback. The edit box is a child of main placed just above the sprite
 * row that paint_main draws. sprite() builds its bitmaps once, on first use.
 */
#include "demo_windows.h"

#include <string>

#include "platform/gfx/text.h"
#include "platform/gfx/window_surface.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/edit_window.h"
#include "platform/window/focus.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::shell_demo {

using namespace platform;

namespace {

constexpr char16_t demo_class[] = u"ShellDemoWindow";
// Shared by every window of the class; set before any window exists, so their first messages
// already reach it.
WindowProcedure fallback_procedure;

// A round sprite: the mask is black inside the circle (keep nothing of the
// background there) and white outside; the image is coloured inside and black outside.
struct Sprite {
  BitmapPtr image, mask;
};

// Built once on the first call and kept for the program's life.
const Sprite& sprite() {
  static const Sprite s = [] {
    Sprite made{make_bitmap(sprite_size, sprite_size, 0), make_bitmap(sprite_size, sprite_size, rgb(255, 255, 255))};
    // With a size of 48, r is 24: a pixel is inside when its squared distance from (24,24) is
    // below 576, and in the yellow centre when below 144, a radius of 12.
    const int r = sprite_size / 2;
    for (int y = 0; y < sprite_size; ++y) {
      for (int x = 0; x < sprite_size; ++x) {
        const int dx = x - r, dy = y - r;
        if (dx * dx + dy * dy < r * r) {
          made.mask->set_pixel(x, y, 0);
          made.image->set_pixel(x, y, dx * dx + dy * dy < r * r / 4 ? rgb(255, 220, 0) : rgb(220, 30, 30));
        }
      }
    }
    return made;
  }();
  return s;
}

void paint_main(DrawingContext& dc, const Rect& client) {
  dc.fill_rect(client, rgb(250, 250, 240));
  struct Sample {
    const char16_t* face;
    int height, weight;
    bool italic, underline;
    const char16_t* text;
  };
  static const Sample samples[] = {
      {u"Tahoma", -12, 400, false, false, u"Tahoma 12 px: the quick brown fox"},
      {u"Tahoma", -16, 700, false, false, u"Bold 16 px: jumps over"},
      {u"Tahoma", -20, 400, true, false, u"Italic 20 px: the lazy dog"},
      {u"DejaVu Serif", -24, 400, false, true, u"Serif 24 px, underlined"},
      {u"DejaVu Sans Mono", -14, 400, false, false, u"Mono 14 px: 0123456789"},
  };
  // Each sample starts below the last by its font's line height plus 4, or by 20 when the font
  // could not be made; each gets a box 40 pixels high.
  int y = 8;
  for (const auto& s : samples) {
    auto font = GlyphFont::create({s.face, s.height, s.weight, s.italic, s.underline});
    draw_text(dc, font.get(), s.text, {8, y, client.right - 8, y + 40}, rgb(0, 0, 0));
    y += font ? font->line_height() + 4 : 20;
  }
  // Masked blit over a striped background: AND with the mask, then OR the image.
  const int top = client.bottom - sprite_y_from_bottom;
  // Six stripes, 5 pixels high and 10 apart, reaching 8 pixels past each side of the sprite, so
  // the blit covers both stripes and gaps.
  for (int i = 0; i < 6; ++i) {
    dc.fill_rect({sprite_x - 8, top - 8 + i * 10, sprite_x + sprite_size + 8, top - 3 + i * 10}, rgb(40, 90, 200));
  }
  const auto& s = sprite();
  // AND with the mask clears the circle (black) and keeps the background outside (white); the OR
  // then adds the image's colours inside and changes nothing outside (black). Reversing the order
  // would blend the colours with the stripes.
  dc.bit_blt({sprite_x, top}, {sprite_size, sprite_size}, DrawingContext(s.mask), {0, 0}, RasterOp::source_and);
  dc.bit_blt({sprite_x, top}, {sprite_size, sprite_size}, DrawingContext(s.image), {0, 0}, RasterOp::source_or);
  // The same sprite stretched to twice its size.
  dc.stretch_blt(
      {sprite_x + sprite_size + 24, top - sprite_size / 2, sprite_x + 3 * sprite_size + 24, top + 3 * sprite_size / 2},
      DrawingContext(s.image), {0, 0, sprite_size, sprite_size});
}

void paint_notes(DrawingContext& dc, const Rect& client) {
  dc.fill_rect(client, rgb(255, 255, 220));
  dc.frame_rect(client, rgb(120, 120, 60));
  // One font for all nine labels, each placed inside the same inset box by its alignment.
  auto font = GlyphFont::create({u"Tahoma", -13, 400, false, false});
  const Rect box{10, 10, client.right - 10, client.bottom - 10};
  dc.frame_rect(box, rgb(200, 200, 160));
  static const std::pair<TextPlacement, const char16_t*> placements[] = {
      {{HorizontalAlign::left, VerticalAlign::top}, u"top left"},
      {{HorizontalAlign::centre, VerticalAlign::top}, u"top"},
      {{HorizontalAlign::right, VerticalAlign::top}, u"top right"},
      {{HorizontalAlign::left, VerticalAlign::centre}, u"left"},
      {{HorizontalAlign::centre, VerticalAlign::centre}, u"centre"},
      {{HorizontalAlign::right, VerticalAlign::centre}, u"right"},
      {{HorizontalAlign::left, VerticalAlign::bottom}, u"bottom left"},
      {{HorizontalAlign::centre, VerticalAlign::bottom}, u"bottom"},
      {{HorizontalAlign::right, VerticalAlign::bottom}, u"bottom right"},
  };
  for (const auto& [placement, text] : placements) draw_text(dc, font.get(), text, box, rgb(80, 40, 0), placement);
}

void paint_palette(DrawingContext& dc, const Rect& client) {
  static const Color colours[] = {rgb(220, 30, 30), rgb(30, 160, 30), rgb(30, 60, 220), rgb(240, 200, 0)};
  // Quarters by i % 2 for column and i / 2 for row: red top left, green top right, blue bottom
  // left, yellow bottom right.
  const int w = client.width() / 2, h = client.height() / 2;
  for (int i = 0; i < 4; ++i) dc.fill_rect(Rect::from({(i % 2) * w, (i / 2) * h}, {w, h}), colours[i]);
  dc.frame_rect(client, rgb(0, 0, 0));
}

MessageResult demo_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  // Painting goes through PaintScope; an empty update area draws nothing.
  if (id == msg::paint) {
    PaintScope scope(window);
    if (scope.area().empty()) return 0;
    // The client area is taken as the window's size with its origin at 0,0.
    const Rect client{0, 0, window_rect(window).width(), window_rect(window).height()};
    const std::u16string name = window_caption(window);
    // Any caption other than these two is painted as the palette.
    if (name == u"Shell demo") {
      paint_main(scope.context(), client);
    } else if (name == u"Notes") {
      paint_notes(scope.context(), client);
    } else {
      paint_palette(scope.context(), client);
    }
    return 0;
  }
  // Every painter fills its whole client area, so background erasing is reported as done.
  if (id == msg::erase_background) return 1;
  // Everything else goes to the caller's fallback, or to the default procedure when none was
  // given.
  if (fallback_procedure) return fallback_procedure(window, id, wparam, lparam);
  return default_window_procedure(window, id, wparam, lparam);
}

}  // namespace

DemoWindows create_demo_windows(const WindowProcedure& fallback) {
  fallback_procedure = fallback;
  register_window_class({demo_class, class_style::double_clicks, demo_procedure});
  DeviceShell* shell = DeviceShell::current();
  // Without a shell, a 240 by 320 screen with no bars is assumed.
  const Rect screen = shell ? shell->screen_rect() : Rect{0, 0, 240, 320};
  const int top = shell ? shell->top_bar().bottom : 0;
  const int bottom = shell ? shell->bottom_bar().top : screen.bottom;
  // h is the height of the area between the bars.
  const int w = screen.width(), h = bottom - top;
  const auto style = window_style::popup | window_style::visible;
  DemoWindows windows;
  windows.main = create_window({demo_class, u"Shell demo", style, {}, {0, top, w, bottom}});
  // Edit height is the theme font's line height plus 8, else 24.
  const int edit_height = shell && shell->theme().font ? shell->theme().font->line_height() + 8 : 24;
  // In main's client coordinates, 16 pixels above the sprite: with h = 250 the sprite's top is
  // 178, the edit bottom 162, and with height 24 its top 138.
  const int edit_bottom = h - sprite_y_from_bottom - 16;
  windows.edit = create_window({edit_class_name,
                                u"Edit me",
                                window_style::child | window_style::visible,
                                windows.main,
                                {8, edit_bottom - edit_height, w - 8, edit_bottom}});
  // For w = 240, h = 250 and top = 26: x from 80 to 232, y from 109 to 171.
  windows.notes = create_window({demo_class, u"Notes", style, {}, {w / 3, top + h / 3, w - 8, top + h / 3 + h / 4}});
  // A square of side w / 5, 48 for w = 240, with its left edge at the screen's middle.
  windows.palette = create_window(
      {demo_class, u"Palette", style, {}, {w / 2, top + h / 2 + h / 8, w / 2 + w / 5, top + h / 2 + h / 8 + w / 5}});
  return windows;
}

}  // namespace cadenzo::shell_demo
