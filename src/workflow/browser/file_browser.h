#pragma once
// FileBrowser ("lstFiles"): the list of the file panel, a grid of three columns (the
// icon, an empty indent, the name) over a BrowserListing. It turns a tap on a row and
// Enter into the form's commands "Select" (an audio file), "PickFolder" (a folder)
// and "PickUp" (the entry that leads up, and Esc below the root). A folder gone since
// it was listed refreshes the list. The panel's heading ("frmFileTitle", where the skin
// has one) shows the current folder's name. UI thread only.
#include "controls/grid/control_grid.h"
#include "controls/grid/row_selection.h"
#include "workflow/browser/browser_listing.h"

namespace cadenzo {

class FileBrowser : public ControlGrid, public RowSelection {
 public:
  explicit FileBrowser(ControlContainer& owner, ControlMode mode = ControlMode::form_control);

  // Makes the folder current (the root when it does not exist) and lists it.
  void set_folder(WStringView path);
  // Lists the current folder again, keeping the selected path where it can.
  void refresh();
  // Selects the entry for the path (BrowserListing::row_for) and shows it.
  void select_path(WStringView path);

  const WString& current_folder() const { return listing_.current_folder(); }
  bool at_top() const { return listing_.at_top(); }
  const BrowserItem& item(int row) const { return listing_.item(row); }
  const BrowserItem& selected_item() const { return listing_.item(current_row()); }
  // Empty when no entry is selected.
  WString selected_path() const { return selected_item().path; }
  // The selected entry's name ("..", a folder, a song), as a script reads the list.
  WString shown_text() const override { return current_row() >= 0 ? selected_item().name : WString(); }
  const BrowserListing& listing() const { return listing_; }

  // Sends the command for the entry at the row.
  void activate(int row);

  // GridModel and ControlGrid
  int row_count() const override { return listing_.size(); }
  int column_count() const override { return 3; }
  int column_width(int column) const override;
  void draw_cell(int column, int row, Surface& surface, platform::Point position, platform::Size size, bool selected,
                 bool highlighted) override;
  void raise_item_click(const GridItemRecord& item) override;
  bool on_key_down(Key key) override;
  // A letter or digit jumps to the next entry whose name begins with it.
  bool on_text(WStringView text) override;
  void load_properties() override;
  void set_rect(platform::Point position, platform::Size size) override;

  static constexpr WStringView heading_name = u"frmFileTitle";

 private:
  void read_browser_properties();
  void show_heading();
  const Picture& icon_for(BrowserKind kind) const;

  BrowserListing listing_;
  int icon_width_ = 1;
  int indent_width_ = 0;
  Picture icon_up_;
  Picture icon_folder_;
  Picture icon_audio_file_;
};

}  // namespace cadenzo
