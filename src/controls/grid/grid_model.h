#pragma once
// GridModel: what a grid asks of the data it shows and tells it of the user's input.
// A concrete grid (the file browser) derives from ControlGrid and RowSelection, which
// share this one model as a virtual base: the concrete grid says how many rows and
// columns there are, RowSelection keeps the current and highlighted row and moves
// them, and ControlGrid answers the view operations (repaint, scroll into view).
// UI thread only.
#include "base/key_code.h"
#include "platform/window/types.h"

namespace cadenzo {

class Control;

struct GridCell {
  int column = -1;
  int row = -1;
};

class GridModel {
 public:
  virtual ~GridModel() = default;

  // The data: the concrete grid's.
  virtual int row_count() const = 0;
  virtual int column_count() const = 0;

  // The selection: RowSelection's. `in_cell` is the pointer within the cell,
  // `pointer` where the painter received it; `painter` is the control that draws the
  // cells.
  virtual bool is_selected(int column, int row) const = 0;
  virtual void on_cell_press(int column, int row, platform::Point in_cell, platform::Point pointer,
                             Control& painter) = 0;
  virtual void on_cell_drag(int column, int row, platform::Point in_cell, platform::Point pointer,
                            Control& painter) = 0;
  virtual void on_cell_release(int column, int row, platform::Point in_cell, platform::Point pointer,
                               Control& painter) = 0;
  virtual void on_cell_right_press(int column, int row, Control& painter) = 0;
  virtual void on_cell_right_release(int column, int row, Control& painter) = 0;
  // The cell under the pointer; (-1, -1) for none.
  virtual void set_highlight(int column, int row) = 0;
  virtual bool is_highlighted(int column, int row) const = 0;
  virtual int highlight_column() const = 0;
  virtual int highlight_row() const = 0;
  virtual GridCell current_cell() const = 0;
  // A key the grid did not take itself; true when it was handled.
  virtual bool on_key(Key key) = 0;

  // The view: ControlGrid's. (Named apart from the notifications of the same meaning
  // that the grid raises on its form.)
  virtual void selection_changed() = 0;
  virtual void highlight_changed() = 0;
  virtual void ensure_column_visible(int column) = 0;
  virtual void ensure_row_visible(int row) = 0;
};

}  // namespace cadenzo
