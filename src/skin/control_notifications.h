#pragma once
// What controls tell their container, and containers their controller: the
// notifications every control and every container answers. A control passes each one
// to its owner unchanged (the sender stays the control that raised it); a container
// passes it to its controller when it has one and otherwise answers 1. So a click deep
// inside a panel reaches the form's controller with the button as sender.
//
// The numbers in the comments are the notifications' fixed order. The numbers that
// are missing (1, 3, 5, 6, 7, 8, 10) belong to notifications that nothing raises and
// nothing forwards; they have no function here. UI thread only.
#include <cstdint>

#include "base/wide_string.h"
#include "platform/window/types.h"

namespace cadenzo {

class Control;
struct MenuItem;

// Where a grid item or header cell was pressed, as the grid reports it.
struct GridItemRecord {
  std::int32_t column = 0;
  std::int32_t row = 0;
  platform::Point in_cell;    // the pointer within the cell
  platform::Point pointer;    // the pointer as the grid's painter received it
  bool double_click = false;  // false for a hold
};
struct GridHeaderRecord {
  std::int32_t column = 0;
  platform::Point in_cell;
  platform::Point pointer;
  bool double_click = false;
};

class ControlNotifications {
 public:
  virtual ~ControlNotifications() = default;

  // 0: the control was operated (a button's click at `where`).
  virtual int on_action(Control* sender, platform::Point where) = 0;
  // 2, 4: a grid item was clicked; right-clicked or held.
  virtual int on_item_click(Control* sender, const GridItemRecord& item) = 0;
  virtual int on_item_context(Control* sender, const GridItemRecord& item) = 0;
  // 9, 11, 23: no control raises these; they travel like the rest, for controllers
  // that want a channel of their own.
  virtual int on_spare_9(Control* sender, std::intptr_t argument) = 0;
  virtual int on_spare_11(Control* sender, std::intptr_t argument) = 0;
  // 12: a scroll bar's position changed.
  virtual int on_scroll_changed(Control* sender) = 0;
  // 13: a command as text ("Select", "Language#GERMAN", "#ScreenResolution#"); the
  // sender is null when the form's window sends it.
  virtual int on_command(Control* sender, WStringView command) = 0;
  // 14: a bar asks to be moved to `position` (0..1); the controller decides.
  virtual int on_position_request(Control* sender, double position) = 0;
  // 15: a button's pressed state or a bar's position changed.
  virtual int on_state_changed(Control* sender) = 0;
  // 16: an edit control's text changed.
  virtual int on_text_changed(Control* sender) = 0;
  // 17, 18: a grid header cell was clicked; right-clicked or held.
  virtual int on_header_click(Control* sender, const GridHeaderRecord& header) = 0;
  virtual int on_header_context(Control* sender, const GridHeaderRecord& header) = 0;
  // 19: a grid's current row changed, or a check box changed.
  virtual int on_selection_changed(Control* sender) = 0;
  // 20: a grid's highlighted cell changed.
  virtual int on_highlight_changed(Control* sender) = 0;
  // 21: a control of the container took the focus. A plain control does not pass this
  // on; a control that holds a container answers by taking the focus itself.
  virtual int on_focus_request(Control* sender) = 0;
  // 22: a menu is being built; the controller may add items to `menu`.
  virtual int on_fill_menu(Control* sender, MenuItem& menu) = 0;
  virtual int on_spare_23(Control* sender, std::intptr_t argument) = 0;
};

}  // namespace cadenzo
