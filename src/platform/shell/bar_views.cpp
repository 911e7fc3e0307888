/*
 * Lays out, paints and hit-tests the navigation bar and the menu bar. Each layout function works
 * out rectangles from the theme's padding and fonts without drawing anything. The paint functions
 * and hit_menu_bar then read only those rectangles, so a press is tested against exactly what was
 * drawn. The menu bar has two modes: soft keys split the bar into two halves, and classic buttons
 * are placed left to right until the bar is full.
 */
#include "platform/shell/bar_views.h"

#include <algorithm>

#include "platform/gfx/text.h"
#include "platform/shell/menu_bar.h"

namespace cadenzo::platform {

namespace {

// "&File" shows as "File": the ampersand only marks an access key.
std::u16string without_ampersands(std::u16string text) {
  std::erase(text, u'&');
  return text;
}

}  // namespace

NavigationBarLayout layout_navigation_bar(const ShellTheme& theme, const Rect& bar, bool ok_shown) {
  NavigationBarLayout layout;
  layout.bar = bar;
  const int pad = theme.padding;
  // The caption first runs to one padding short of the right edge; when the OK button is shown,
  // its right edge is pulled back to the left of the button.
  layout.caption = {bar.left + 2 * pad, bar.top, bar.right - pad, bar.bottom};
  if (ok_shown) {
    const int size = bar.height() - 2 * pad;
    // The button is at least square at the bar's inner height, and wider when the bold "ok" plus
    // padding needs more room; a 40-pixel bar with padding 4 gives at least 32.
    const int width = std::max(size, measure_text(theme.bold_font.get(), u"ok").width + 2 * pad);
    layout.ok_button = {bar.right - pad - width, bar.top + pad, bar.right - pad, bar.bottom - pad};
    layout.caption.right = layout.ok_button.left - pad;
  }
  return layout;
}

void paint_navigation_bar(DrawingContext& dc, const ShellTheme& theme, const NavigationBarLayout& layout,
                          std::u16string_view caption, bool ok_pressed) {
  dc.fill_rect(layout.bar, theme.nav_background);
  DrawingContext& out = dc;
  out.set_clip(layout.caption);
  // A caption too long for the bar ends in "…", not in half a letter.
  draw_text(out, theme.bold_font.get(), fit_with_ellipsis(theme.bold_font.get(), caption, layout.caption.width()),
            layout.caption, theme.nav_text, {HorizontalAlign::left, VerticalAlign::centre});
  // The clip is cleared before the button is drawn, because the button lies outside the caption
  // rectangle.
  out.reset_clip();
  if (!layout.ok_button.empty()) {
    const Rect& b = layout.ok_button;
    // A pressed button is drawn inverted: the text colour fills it and the background colour draws
    // its text.
    dc.fill_rect(b, ok_pressed ? theme.nav_text : theme.nav_background);
    dc.frame_rect(b, theme.nav_text);
    draw_text(dc, theme.bold_font.get(), u"ok", b, ok_pressed ? theme.nav_background : theme.nav_text,
              {HorizontalAlign::centre, VerticalAlign::centre});
  }
}

SoftKeyLabel fit_soft_key_label(const ShellTheme& theme, const std::u16string& text, const Rect& half) {
  // Clear of the divider and of the screen's edge on either side.
  const int room = half.width() - 2 * theme.padding;
  // The regular font is kept when the whole label fits. Only otherwise does it fall back to the
  // small font, or to the regular one when the theme has none, cut with an ellipsis.
  if (measure_text(theme.font.get(), text).width <= room) return {theme.font.get(), text};
  const GlyphFont* small = theme.small_font ? theme.small_font.get() : theme.font.get();
  return {small, fit_with_ellipsis(small, text, room)};
}

MenuBarLayout layout_menu_bar(const ShellTheme& theme, const Rect& bar, WindowHandle menu_bar, bool soft_keys) {
  MenuBarLayout layout;
  layout.bar = bar;
  layout.soft_keys = soft_keys;
  // A negative count is treated as no buttons.
  const int count = std::max(0, menu_bar_button_count(menu_bar));
  const int pad = theme.padding;
  int x = bar.left + pad;
  for (int i = 0; i < count; ++i) {
    const auto button = menu_bar_button(menu_bar, i);
    // Hidden or missing buttons get no key, but key.button keeps the bar's index, so a key's
    // position can differ from its button's index.
    if (!button || !button->visible()) continue;
    MenuBarKey key;
    key.button = i;
    key.text = without_ampersands(button->text);
    key.enabled = button->enabled();
    key.drop_down = (button->style & button_style::drop_down) != 0;
    if (soft_keys) {
      const int half = bar.width() / 2;
      const int slot = static_cast<int>(layout.keys.size());
      // Only the first two visible buttons become soft keys; later ones are dropped.
      if (slot >= 2) break;
      key.rect = slot == 0 ? Rect{bar.left, bar.top, bar.left + half, bar.bottom}
                           : Rect{bar.left + half, bar.top, bar.right, bar.bottom};
    } else {
      const int arrow = key.drop_down ? theme.padding * 3 : 0;
      // A button that would pass the right edge ends the row, and the buttons after it are not
      // laid out even if they are narrower.
      const int width = std::max(measure_text(theme.font.get(), key.text).width + 4 * pad + arrow, bar.height());
      if (x + width > bar.right) break;
      // The top + 1 keeps the one-pixel divider painted along the bar's top uncovered.
      key.rect = {x, bar.top + 1, x + width, bar.bottom};
      x += width;
    }
    layout.keys.push_back(std::move(key));
  }
  return layout;
}

void paint_menu_bar(DrawingContext& dc, const ShellTheme& theme, const MenuBarLayout& layout, int pressed_key) {
  dc.fill_rect(layout.bar, theme.bar_background);
  dc.fill_rect({layout.bar.left, layout.bar.top, layout.bar.right, layout.bar.top + 1}, theme.bar_divider);
  if (layout.soft_keys) {
    const int mid = layout.bar.left + layout.bar.width() / 2;
    // The divider between the soft keys is inset by a quarter of the bar height at the top and at
    // the bottom.
    const int inset = layout.bar.height() / 4;
    dc.fill_rect({mid, layout.bar.top + inset, mid + 1, layout.bar.bottom - inset}, theme.bar_divider);
  }
  for (std::size_t i = 0; i < layout.keys.size(); ++i) {
    const auto& key = layout.keys[i];
    const bool pressed = pressed_key == static_cast<int>(i);
    if (pressed) dc.fill_rect(key.rect, theme.bar_pressed);
    const Color text = pressed ? theme.menu_highlight_text : key.enabled ? theme.bar_text : theme.bar_disabled_text;
    Rect box = key.rect;
    if (key.drop_down && !layout.soft_keys) {
      // A small upward triangle after the text: the menu opens upward.
      const int h = theme.padding, x = box.right - 2 * theme.padding - h, y = box.top + box.height() / 2 - h / 2;
      for (int k = 0; k < h; ++k) dc.fill_rect({x + h - k - 1, y + k, x + h + k, y + k + 1}, text);
      // The text box gives up the arrow's room so that the centred text does not overlap the
      // triangle.
      box.right -= 3 * theme.padding;
    }
    if (layout.soft_keys) {
      // The label is fitted to the whole half, the same rectangle the key was laid out in.
      const SoftKeyLabel label = fit_soft_key_label(theme, key.text, key.rect);
      draw_text(dc, label.font, label.text, box, text, {HorizontalAlign::centre, VerticalAlign::centre});
    } else {
      draw_text(dc, theme.font.get(), key.text, box, text, {HorizontalAlign::centre, VerticalAlign::centre});
    }
  }
}

int hit_menu_bar(const MenuBarLayout& layout, Point p) {
  for (std::size_t i = 0; i < layout.keys.size(); ++i) {
    // The result indexes layout.keys, not the bar's buttons; map it through key.button.
    if (layout.keys[i].rect.contains(p)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace cadenzo::platform
