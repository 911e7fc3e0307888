#pragma once
// RowSelection: the usual selection half of a GridModel: one current row (a press, a
// drag or a right press on a row makes it current; Up, Down, Page Up, Page Down, Home
// and End move it) and one highlighted cell (the one under the pointer).
// UI thread only.
#include "controls/grid/grid_model.h"

namespace cadenzo {

class RowSelection : public virtual GridModel {
 public:
  bool is_selected(int column, int row) const override;
  void on_cell_press(int column, int row, platform::Point in_cell, platform::Point pointer, Control& painter) override;
  void on_cell_drag(int column, int row, platform::Point in_cell, platform::Point pointer, Control& painter) override;
  void on_cell_release(int, int, platform::Point, platform::Point, Control&) override {}
  void on_cell_right_press(int column, int row, Control& painter) override;
  void on_cell_right_release(int, int, Control&) override {}
  void set_highlight(int column, int row) override;
  bool is_highlighted(int column, int row) const override;
  int highlight_column() const override { return highlight_column_; }
  int highlight_row() const override { return highlight_row_; }
  GridCell current_cell() const override { return {-1, current_row_}; }
  // Up and Page Up move one row up, Down and Page Down one down (not past either end,
  // which leaves the key to the form), Home and End to the first and the last row.
  bool on_key(Key key) override;

  // Makes `row` current (-1: none); on a change the view hears of it and, for a real
  // row, scrolls it into sight.
  void select(int row);
  int current_row() const { return current_row_; }

 private:
  void select_existing(int row);

  int current_row_ = -1;
  int highlight_column_ = -1;
  int highlight_row_ = -1;
};

}  // namespace cadenzo
