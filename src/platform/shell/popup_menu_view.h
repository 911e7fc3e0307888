#pragma once
// A tracked popup menu on the screen: its layout (where each item lies, computed
// without drawing), painting, and the stylus and key handling of an open menu with
// its open submenus. UI thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/shell/menu.h"
#include "platform/shell/shell_overlay.h"
#include "platform/shell/shell_theme.h"

namespace cadenzo::platform {

struct PopupLayout {
  MenuHandle menu;
  Rect frame;  // screen coordinates, border included
  std::vector<ShellMenuItem> items;
  std::vector<Rect> item_rects;  // one per item, screen coordinates
};

// Places the menu's items and the frame at `anchor` by the track_flags alignment,
// kept inside `screen`.
PopupLayout layout_popup(const ShellTheme& theme, MenuHandle menu, Point anchor, std::uint32_t alignment,
                         const Rect& screen);
// A submenu beside item `index` of `parent`: to its right, or to its left when there
// is no room.
PopupLayout layout_submenu(const ShellTheme& theme, const PopupLayout& parent, int index, const Rect& screen);

class PopupMenuView : public ShellOverlay {
 public:
  PopupMenuView(const ShellTheme& theme, MenuHandle menu, Point anchor, std::uint32_t alignment, Rect screen);

  void paint(DrawingContext& screen) override;
  void pointer(PointerAction action, Point screen_point) override;
  void key(std::uint32_t virtual_key, bool down) override;

  // Highlights the first entry, as a menu opened from the keypad shows itself.
  void highlight_first() { move_highlight(1); }

  bool finished() const { return finished_; }
  std::uint32_t chosen() const { return chosen_; }
  const std::vector<PopupLayout>& levels() const { return levels_; }
  int highlighted(std::size_t level) const { return level < hot_.size() ? hot_[level] : -1; }

 private:
  // The level and item under a point; level -1 outside every open menu.
  std::pair<int, int> hit(Point p) const;
  void open_submenu(int level, int index);
  void close_to(std::size_t levels);
  void move_highlight(int step);
  void choose(int level, int index);

  const ShellTheme& theme_;
  Rect screen_;
  std::vector<PopupLayout> levels_;
  std::vector<int> hot_;  // highlighted item per level, -1 for none
  bool finished_ = false;
  std::uint32_t chosen_ = 0;
  bool pressed_inside_ = false;
  // The level of a submenu the current press opened: its release chooses nothing there.
  int opened_by_press_ = -1;
};

}  // namespace cadenzo::platform
