/*
 * Keeps one current row and one highlighted cell for a grid. Presses, drags and right presses on a
 * row that exists go through select_existing into select, which tells the view and scrolls the row
 * into sight. on_key moves the current row by one or to an end, then clears the highlight row.
 */
#include "controls/grid/row_selection.h"

#include <algorithm>

namespace cadenzo {

bool RowSelection::is_selected(int, int row) const { return row == current_row_; }

bool RowSelection::is_highlighted(int, int row) const { return row == highlight_row_; }

void RowSelection::select(int row) {
  // An unchanged row returns here, so selection_changed fires only on a real change; -1 clears the
  // row without scrolling.
  if (row == current_row_) return;
  current_row_ = row;
  selection_changed();
  if (row >= 0 && row < row_count()) ensure_row_visible(row);
}

void RowSelection::select_existing(int row) {
  // Rows outside 0..row_count()-1, such as a press below the last row, leave the current row as it
  // was.
  if (row >= 0 && row < row_count()) select(row);
}

void RowSelection::on_cell_press(int, int row, platform::Point, platform::Point, Control&) { select_existing(row); }

void RowSelection::on_cell_drag(int, int row, platform::Point, platform::Point, Control&) { select_existing(row); }

void RowSelection::on_cell_right_press(int, int row, Control&) { select_existing(row); }

void RowSelection::set_highlight(int column, int row) {
  if (column == highlight_column_ && row == highlight_row_) return;
  highlight_column_ = column;
  highlight_row_ = row;
  highlight_changed();
}

bool RowSelection::on_key(Key key) {
  const int rows = row_count();
  if (rows <= 0) return false;
  const int last = rows - 1;
  switch (key) {
    case Key::up:
    case Key::page_up:
      // At row 0 the key stays unhandled (false) for the form. With 5 rows and current row 7, Up
      // selects min(6, 4) = 4; with no row (-1) it selects 0.
      if (current_row_ == 0) return false;
      // A row left over from a longer list counts as the last one.
      select(current_row_ < 0 ? 0 : std::min(current_row_ - 1, last));
      break;
    case Key::down:
    case Key::page_down:
      // At or past the last row the key stays unhandled: with 5 rows, row 4 or row 7 both return
      // false. With no row (-1), Down selects 0.
      if (current_row_ >= last) return false;
      select(current_row_ < 0 ? 0 : current_row_ + 1);
      break;
    case Key::home: select(0); break;
    case Key::end: select(last); break;
    default: return false;
  }
  // Every handled key drops the pointer highlight row. ensure_row_visible runs again because
  // select skips it when the row is unchanged, as with Home at row 0.
  set_highlight(0, -1);
  ensure_row_visible(current_row_);
  return true;
}

}  // namespace cadenzo
