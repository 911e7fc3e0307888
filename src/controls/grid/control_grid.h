#pragma once
// ControlGrid: the skinned table. It never knows what it shows: a concrete grid
// derives from it and from RowSelection, says how many rows and columns there are
// (GridModel) and draws each cell (draw_cell); the grid lays the columns out, scrolls
// (ControlScrollView's bars: the vertical one counts rows, the horizontal one pixels),
// turns the pointer and the keys into the model's operations and raises the item and
// header notifications on itself first, so that a concrete grid may take them before
// its form does.
//
//   class SongList : public ControlGrid, public RowSelection {
//    public:
//     SongList(ControlContainer& owner) : ControlGrid(owner, u"lstSongs") { layout(); }
//     int row_count() const override { return int(songs.size()); }
//     int column_count() const override { return 1; }
//     void draw_cell(int, int row, Surface& s, platform::Point at, platform::Size size,
//                    bool selected, bool highlighted) override {
//       const ButtonLook& look = look_for(selected, highlighted);
//       look.picture.draw(s, at, size);
//       look.font.draw_text(s, look.color, songs[row], at, size, HorizontalAlignment::left,
//                           VerticalAlignment::centre);
//     }
//     std::vector<WString> songs;
//   };
//
// The concrete grid calls layout() once it is made and whenever the number of rows or
// columns changes (a painter that finds the columns changed without it ends the
// process). Holding Enter for 0.5 s, or the context-menu key, raises on_item_context
// for the current row. UI thread only.
#include <memory>
#include <vector>

#include "controls/button_look.h"
#include "controls/grid/grid_model.h"
#include "controls/scroll/control_scroll_view.h"
#include "controls/text_alignment.h"
#include "scheduler/timer.h"

namespace cadenzo {

class ControlGrid : public ControlScrollView, public TimerListener, public virtual GridModel {
 public:
  class Painter;

  ControlGrid(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);
  ~ControlGrid() override;

  // What the concrete grid draws and decides.
  virtual void draw_cell(int column, int row, Surface& surface, platform::Point position, platform::Size size,
                         bool selected, bool highlighted) = 0;
  virtual void draw_header_cell(int column, Surface& surface, platform::Point position, platform::Size size);
  // Each raises its notification on the grid itself (the grid as sender).
  virtual void raise_item_click(const GridItemRecord& item);
  virtual void raise_item_context(const GridItemRecord& item);
  virtual void raise_header_click(const GridHeaderRecord& header);
  virtual void raise_header_context(const GridHeaderRecord& header);
  // A press in a row's indent area (the first `row_indent` pixels of column 0).
  virtual void indent_press(const GridItemRecord& item) { (void)item; }
  virtual int row_indent(int row) const;
  virtual int row_height(int row) const;
  virtual int header_height() const { return 0; }
  // Positive: fixed pixels; negative: a weight in the free width.
  virtual int column_width(int column) const;
  // ItemSelectionHighlight, ItemSelection, ItemHighlight or ItemNormal.
  virtual const ButtonLook& look_for(bool selected, bool highlighted) const;

  // GridModel: the view's part.
  void selection_changed() override;
  void highlight_changed() override;
  void ensure_column_visible(int column) override;
  void ensure_row_visible(int row) override;

  // Shares the width among the columns, sizes the content and sets the bars' ranges.
  void layout() override;
  void paint(Surface& surface, const platform::Rect& clip) override;
  bool on_key_down(Key key) override;
  bool on_key_up(Key key) override;
  // Losing the focus ends a hold.
  void on_focus_out() override;
  void load_properties() override;
  void on_timer(Timer& timer) override;

  // The cell under a point of the form (where the painter would report it).
  struct Hit {
    int column = -1;
    int row = 0;
    int zone = 2;  // 0 header, 1 items, 2 outside
    platform::Point in_cell;
  };
  Hit hit(platform::Point point) const;
  // Where a cell is drawn (form coordinates).
  platform::Rect cell_rect(int column, int row) const;
  // on_item_context for the current cell, as if it had been held.
  void hold_action();
  bool hold_timer_running() const { return hold_timer_.is_running(); }

  Painter& painter() const { return *painter_; }
  int top_row() const { return top_row_; }
  int horizontal_offset() const { return horizontal_offset_; }
  int page_rows() const { return page_rows_; }
  int item_height() const { return item_height_; }
  const std::vector<int>& boundaries() const { return boundaries_; }
  const TextInsets& text_insets() const;
  const ButtonLook& header_look() const { return header_normal_; }

 protected:
  void on_scrolled(ControlScrollBar& bar) override;

 private:
  void read_grid_properties();
  // One row's height for the whole grid (rows are alike), never below 1.
  int uniform_row_height() const;

  Painter* painter_ = nullptr;
  int item_height_ = 40;
  ButtonLook item_normal_;
  ButtonLook item_selection_;
  ButtonLook item_highlight_;
  ButtonLook item_selection_highlight_;
  ButtonLook header_normal_;
  Picture background_;
  Picture background_highlighted_;
  Picture background_disabled_;
  std::vector<int> boundaries_;
  bool laid_out_ = false;
  int top_row_ = 0;
  int horizontal_offset_ = 0;
  int page_rows_ = 0;
  Timer hold_timer_;
};

// The inner control that fills the grid's viewport: draws the header and the visible
// rows, and turns the pointer into the model's operations.
class ControlGrid::Painter : public Control {
 public:
  Painter(ControlContainer& owner, ControlGrid& grid);

  bool wants_focus() const override { return false; }
  void paint(Surface& surface, const platform::Rect& clip) override;
  void on_pointer_move(platform::Point point) override;
  void on_pointer_leave(Control* next) override;
  void on_left_down(platform::Point point, bool double_click) override;
  void on_left_up(platform::Point point, bool double_click) override;
  void on_right_down(platform::Point point, bool double_click) override;
  void on_right_up(platform::Point point, bool double_click) override;
  void on_wheel(platform::Point point, int amount) override;

  TextInsets insets;  // BorderMin, BorderMax of the grid: where text goes in a cell

 private:
  GridItemRecord item_record(const Hit& hit, platform::Point point, bool double_click) const;
  GridHeaderRecord header_record(const Hit& hit, platform::Point point, bool double_click) const;
  bool in_indent(const Hit& hit) const;

  ControlGrid& grid_;
  int press_zone_ = 2;
  bool right_pressed_ = false;
};

}  // namespace cadenzo
