/*
 * Lays out, draws and runs a popup menu together with its open submenus. levels_ holds one layout
 * per open menu, with the root at index 0, and hot_ holds each level's highlighted item. close_to
 * and open_submenu keep the two lists the same length and never drop the root. Pointer and key
 * input move highlights and open or close levels. Input ends the menu by setting finished_, with
 * chosen_ set to the item id only when an item was chosen.
 */
#include "platform/shell/popup_menu_view.h"

#include <algorithm>

#include "platform/gfx/text.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform {

namespace {

// Text after the first tab is the shortcut, drawn right-aligned. Text without a tab has an empty
// shortcut.
std::pair<std::u16string_view, std::u16string_view> split_shortcut(const std::u16string& text) {
  const auto tab = text.find(u'\t');
  if (tab == std::u16string::npos) return {text, {}};
  return {std::u16string_view(text).substr(0, tab), std::u16string_view(text).substr(tab + 1)};
}

struct Columns {
  int check, text, gap, shortcut, arrow;
};

// measure copies the items, stopping at the first missing one, and widens the text and shortcut
// columns to the widest entries. It also sums item heights and returns the frame size in size.
PopupLayout measure(const ShellTheme& theme, MenuHandle menu, Size& size, Columns& columns) {
  PopupLayout layout;
  layout.menu = menu;
  const int count = std::max(0, menu_item_count(menu));
  const int pad = theme.padding;
  const int line = theme.line_height();
  // The check column is one line wide, the shortcut gap is 3*pad, and the arrow column is half a
  // line plus pad.
  columns = {line, 0, 3 * pad, 0, line / 2 + pad};
  int height = 0;
  for (int i = 0; i < count; ++i) {
    auto item = menu_item_at(menu, i);
    if (!item) break;
    if (!item->separator()) {
      const auto [caption, shortcut] = split_shortcut(item->text);
      columns.text = std::max(columns.text, measure_text(theme.font.get(), caption).width);
      columns.shortcut = std::max(columns.shortcut, measure_text(theme.font.get(), shortcut).width);
    }
    // Separators are pad+1 high and other items line+pad. place_items uses the same heights, so
    // the rects add up to the measured height.
    height += item->separator() ? pad + 1 : line + pad;
    layout.items.push_back(std::move(*item));
  }
  // With no shortcut anywhere, the gap before the shortcut column is dropped as well.
  if (columns.shortcut == 0) columns.gap = 0;
  size = {2 + pad + columns.check + columns.text + columns.gap + columns.shortcut + columns.arrow + pad,
          2 + pad + height + pad};
  // Every menu is at least five line heights wide.
  size.width = std::max(size.width, line * 5);
  return layout;
}

void place_items(const ShellTheme& theme, PopupLayout& layout) {
  const int pad = theme.padding;
  const int line = theme.line_height();
  // The first item starts inside the one-pixel border and the top pad.
  int y = layout.frame.top + 1 + pad;
  for (const auto& item : layout.items) {
    const int h = item.separator() ? pad + 1 : line + pad;
    layout.item_rects.push_back({layout.frame.left + 1, y, layout.frame.right - 1, y + h});
    y += h;
  }
}

// The rect is moved, not resized, to lie inside the screen. One larger than the screen is pinned
// to the left and top. For example, a width of 100 at left 200 on a 0 to 240 screen moves to 140.
Rect keep_inside(Rect r, const Rect& screen) {
  const int w = r.width(), h = r.height();
  r.left = std::clamp(r.left, screen.left, std::max(screen.left, screen.right - w));
  r.top = std::clamp(r.top, screen.top, std::max(screen.top, screen.bottom - h));
  return Rect::from({r.left, r.top}, {w, h});
}

}  // namespace

PopupLayout layout_popup(const ShellTheme& theme, MenuHandle menu, Point anchor, std::uint32_t alignment,
                         const Rect& screen) {
  Size size;
  Columns columns{};
  PopupLayout layout = measure(theme, menu, size, columns);
  Point at = anchor;
  // The horizontal and vertical flags are read separately. Right takes precedence over centre, and
  // bottom over vertical centre.
  if (alignment & track_flags::right) {
    at.x -= size.width;
  } else if (alignment & track_flags::centre) {
    at.x -= size.width / 2;
  }
  if (alignment & track_flags::bottom) {
    at.y -= size.height;
  } else if (alignment & track_flags::vertical_centre) {
    at.y -= size.height / 2;
  }
  layout.frame = keep_inside(Rect::from(at, size), screen);
  place_items(theme, layout);
  return layout;
}

PopupLayout layout_submenu(const ShellTheme& theme, const PopupLayout& parent, int index, const Rect& screen) {
  Size size;
  Columns columns{};
  PopupLayout layout = measure(theme, parent.items[index].submenu, size, columns);
  const Rect& item = parent.item_rects[index];
  // The submenu overlaps the parent's right border by two pixels. It is raised by the border and
  // pad, so its first item lines up with the parent's item.
  Point at{parent.frame.right - 2, item.top - 1 - theme.padding};
  // Beside the parent on the right, else on the left; when neither side has room, on the
  // roomier one, pushed back onto the screen.
  const int room_right = screen.right - at.x, room_left = parent.frame.left + 2 - screen.left;
  // It flips to the left only when it overflows on the right and the left has more room. For
  // example, width 120 with 60 room right and 100 left flips, and keep_inside then pushes it onto
  // the screen.
  if (size.width > room_right && room_left > room_right) at.x = parent.frame.left - size.width + 2;
  layout.frame = keep_inside(Rect::from(at, size), screen);
  place_items(theme, layout);
  return layout;
}

PopupMenuView::PopupMenuView(const ShellTheme& theme, MenuHandle menu, Point anchor, std::uint32_t alignment,
                             Rect screen)
    : theme_(theme), screen_(screen) {
  levels_.push_back(layout_popup(theme, menu, anchor, alignment, screen));
  hot_.push_back(-1);
}

void PopupMenuView::paint(DrawingContext& dc) {
  const int pad = theme_.padding;
  const int line = theme_.line_height();
  // Levels are drawn from the root outward, so each submenu covers its parent where they overlap.
  for (std::size_t level = 0; level < levels_.size(); ++level) {
    const auto& layout = levels_[level];
    dc.fill_rect(layout.frame, theme_.menu_background);
    dc.frame_rect(layout.frame, theme_.menu_border);
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      const auto& item = layout.items[i];
      const Rect& r = layout.item_rects[i];
      if (item.separator()) {
        const int y = r.top + r.height() / 2;
        dc.fill_rect({r.left + pad, y, r.right - pad, y + 1}, theme_.menu_separator);
        continue;
      }
      // A highlighted disabled item is not filled, even though keys can move the highlight onto
      // it.
      const bool hot = hot_[level] == static_cast<int>(i) && item.enabled();
      if (hot) dc.fill_rect(r, theme_.menu_highlight);
      const Color text = !item.enabled() ? theme_.menu_disabled_text
                         : hot           ? theme_.menu_highlight_text
                                         : theme_.menu_text;
      const Rect check{r.left + pad, r.top, r.left + pad + line, r.bottom};
      if (item.checked()) {
        // A tick: two strokes, thickened, ending short of the caption.
        const int cx = check.left + line / 8, cy = check.top + check.height() / 2;
        // The tick is two strokes drawn line/8 times, each one pixel lower, to thicken it.
        const int down = line / 4, up = line * 2 / 5;
        for (int t = 0; t < std::max(1, line / 8); ++t) {
          dc.draw_line({cx, cy + t}, {cx + down, cy + down + t}, text);
          dc.draw_line({cx + down, cy + down + t}, {cx + down + up, cy + down - up + t}, text);
        }
      }
      const auto [caption, shortcut] = split_shortcut(item.text);
      // Caption and shortcut share one box that ends before the arrow column, one drawn aligned
      // left and the other aligned right.
      const Rect text_box{check.right, r.top, r.right - pad - line / 2 - pad, r.bottom};
      draw_text(dc, theme_.font.get(), caption, text_box, text, {HorizontalAlign::left, VerticalAlign::centre});
      draw_text(dc, theme_.font.get(), shortcut, text_box, text, {HorizontalAlign::right, VerticalAlign::centre});
      if (item.submenu) {
        // A small right-pointing triangle.
        const int h = line / 3, x = r.right - pad - h, y = r.top + r.height() / 2;
        // Column k of the arrow spans 2*(h-k) rows around the centre, narrowing to a point on the
        // right.
        for (int k = 0; k < h; ++k) dc.fill_rect({x + k, y - (h - k), x + k + 1, y + (h - k)}, text);
      }
    }
  }
}

std::pair<int, int> PopupMenuView::hit(Point p) const {
  // The deepest level is checked first, so a submenu over its parent takes the hit. A point on a
  // frame's border or padding returns index -1.
  for (int level = static_cast<int>(levels_.size()) - 1; level >= 0; --level) {
    const auto& layout = levels_[level];
    if (!layout.frame.contains(p)) continue;
    for (std::size_t i = 0; i < layout.item_rects.size(); ++i) {
      if (layout.item_rects[i].contains(p)) return {level, static_cast<int>(i)};
    }
    return {level, -1};
  }
  return {-1, -1};
}

void PopupMenuView::close_to(std::size_t levels) {
  // Closing never removes the root level, and hot_ is resized to keep step with levels_.
  levels_.resize(std::max<std::size_t>(1, levels));
  hot_.resize(levels_.size());
}

void PopupMenuView::open_submenu(int level, int index) {
  // Deeper levels are closed first. If the item is disabled, has no submenu, or its submenu is
  // empty, nothing new opens.
  close_to(static_cast<std::size_t>(level) + 1);
  const auto& item = levels_[level].items[index];
  if (!item.submenu || !item.enabled() || menu_item_count(item.submenu) <= 0) return;
  levels_.push_back(layout_submenu(theme_, levels_[level], index, screen_));
  hot_.push_back(-1);
}

void PopupMenuView::choose(int level, int index) {
  const auto& item = levels_[level].items[index];
  // Separators and disabled items ignore the choice, and a submenu item opens its submenu instead
  // of ending the menu.
  if (item.separator() || !item.enabled()) return;
  if (item.submenu) {
    open_submenu(level, index);
    return;
  }
  chosen_ = item.id;
  finished_ = true;
}

void PopupMenuView::pointer(PointerAction action, Point p) {
  const auto [level, index] = hit(p);
  if (action == PointerAction::down) {
    // A press outside every open menu dismisses it, leaving chosen_ at 0.
    pressed_inside_ = level >= 0;
    opened_by_press_ = -1;
    if (level < 0) {
      finished_ = true;  // a tap outside dismisses the menu
      return;
    }
  }
  if (level < 0) return;
  // A press or move over an item highlights it, and a press on a submenu item also opens that
  // submenu. opened_by_press_ records the new level only when it really opened.
  if (action != PointerAction::up && index >= 0) {
    hot_[level] = index;
    const auto& item = levels_[level].items[index];
    if (item.submenu && action == PointerAction::down) {
      open_submenu(level, index);
      if (levels_.size() > static_cast<std::size_t>(level) + 1) opened_by_press_ = level + 1;
    }
    return;
  }
  // Releasing inside the submenu the same press opened does nothing, so one tap opens a submenu
  // without choosing from it.
  if (action == PointerAction::up && level == opened_by_press_) return;
  // A release chooses only when the press began inside a menu.
  if (action == PointerAction::up && index >= 0 && pressed_inside_) choose(level, index);
}

// The highlight steps through the deepest level and wraps, skipping separators. From no highlight,
// down starts at the first item and up at the last. With no items, or only separators, the
// highlight becomes -1.
void PopupMenuView::move_highlight(int step) {
  const auto& items = levels_.back().items;
  int& hot = hot_.back();
  const int n = static_cast<int>(items.size());
  for (int tries = 0; tries < n; ++tries) {
    hot = hot < 0 ? (step > 0 ? 0 : n - 1) : (hot + step + n) % n;
    if (!items[hot].separator()) return;
  }
  hot = -1;
}

void PopupMenuView::key(std::uint32_t vk, bool down) {
  if (!down) return;
  const int level = static_cast<int>(levels_.size()) - 1;
  const int hot = hot_.back();
  switch (vk) {
    case vk::up: move_highlight(-1); break;
    case vk::down: move_highlight(1); break;
    case vk::right:
      // Right opens the highlighted submenu and then highlights the first entry of the deepest
      // level.
      if (hot >= 0 && levels_.back().items[hot].submenu) {
        open_submenu(level, hot);
        move_highlight(1);
      }
      break;
    case vk::left:
      // Left closes only submenus; the root stays open.
      if (level > 0) close_to(levels_.size() - 1);
      break;
    case vk::escape:
    case vk::back:
      // Escape and Back close one submenu at a time; on the root they end the menu with nothing
      // chosen.
      if (level > 0) {
        close_to(levels_.size() - 1);
      } else {
        finished_ = true;
      }
      break;
    case vk::enter:
      if (hot >= 0) {
        const bool submenu = static_cast<bool>(levels_.back().items[hot].submenu);
        choose(level, hot);
        // After Enter opens a submenu, its first entry is highlighted, as it is after Right.
        if (submenu) move_highlight(1);
      }
      break;
    default: break;
  }
}

}  // namespace cadenzo::platform
