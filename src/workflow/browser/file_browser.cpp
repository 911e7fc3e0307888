/*
 * Draws and drives a BrowserListing as a three-column grid. Skin properties give the column widths
 * and icons, and refresh rebuilds the listing and reselects the previous path. Activating a row
 * sends a command to the owning form. Typed letters, Enter and Esc are handled only after the
 * grid's own keys.
 */
#include "workflow/browser/file_browser.h"

#include <algorithm>

#include "controls/control_label.h"
#include "files/display_path.h"
#include "files/file_system.h"
#include "files/path_text.h"

namespace cadenzo {

FileBrowser::FileBrowser(ControlContainer& owner, ControlMode mode) : ControlGrid(owner, u"lstFiles", mode) {
  read_browser_properties();
  layout();
}

void FileBrowser::read_browser_properties() {
  icon_width_ = get_scaled_int(u"IconWidth", 1);
  indent_width_ = get_scaled_int(u"IndentWidth", 0);
  icon_up_ = get_picture(u"IconUp", Picture());
  icon_folder_ = get_picture(u"IconFolder", Picture());
  icon_audio_file_ = get_picture(u"IconAudioFile", Picture());
}

void FileBrowser::load_properties() {
  ControlGrid::load_properties();
  read_browser_properties();
  // Widths may have changed with the skin, so the grid is laid out again.
  layout();
}

void FileBrowser::set_folder(WStringView path) {
  listing_.set_folder(path);
  refresh();
}

void FileBrowser::refresh() {
  // Taken before rebuild replaces the items: afterwards row_for finds the same path, or the
  // nearest row that sorts before it, so the selection survives a folder that gained or lost
  // entries.
  const WString selected = selected_path();
  listing_.rebuild();
  layout();
  select_path(selected);
  show_heading();
  repaint();
}

void FileBrowser::set_rect(platform::Point position, platform::Size size) {
  ControlGrid::set_rect(position, size);
  // Laid out after a skin or language change, which gives the heading the skin's text.
  show_heading();
}

void FileBrowser::show_heading() {
  for (Control* control : owner().controls()) {
    auto* heading = dynamic_cast<ControlLabel*>(control);
    if (!heading || control->name() != heading_name) continue;
    const WString name = files::display_name(listing_.current_folder());
    // Set only when it differs; every label with that name is updated, not just the first.
    if (heading->text() != name) heading->set_text(name);
  }
}

void FileBrowser::select_path(WStringView path) {
  select(listing_.row_for(path));
  // The range check guards an empty list, where row_for still answers 0.
  if (current_row() >= 0 && current_row() < row_count()) ensure_row_visible(current_row());
}

int FileBrowser::column_width(int column) const {
  switch (column) {
    case 0: return icon_width_;
    case 1: return indent_width_;
    default: return -1;
  }
}

const Picture& FileBrowser::icon_for(BrowserKind kind) const {
  switch (kind) {
    case BrowserKind::up: return icon_up_;
    case BrowserKind::folder: return icon_folder_;
    case BrowserKind::audio_file: return icon_audio_file_;
  }
  return icon_up_;
}

void FileBrowser::draw_cell(int column, int row, Surface& surface, platform::Point position, platform::Size size,
                            bool selected, bool highlighted) {
  const ButtonLook& look = look_for(selected, highlighted);
  look.picture.draw(surface, position, size);
  const BrowserItem& entry = listing_.item(row);
  if (column == 0) {
    const Picture& icon = icon_for(entry.kind);
    const platform::Size icon_size = icon.natural_size();
    // Centred at its natural size, not stretched: a 16×16 icon in a 40×20 cell lands at offset
    // (12, 2).
    icon.draw(surface,
              {position.x + (size.width - icon_size.width) / 2, position.y + (size.height - icon_size.height) / 2},
              icon_size);
  } else if (column == 2) {
    const platform::Rect box = text_insets().inside(platform::Rect::from(position, size));
    look.font.draw_text_ellipsis(surface, look.color, entry.name, {box.left, box.top}, {box.width(), box.height()},
                                 HorizontalAlignment::left, VerticalAlignment::centre);
  }
}

void FileBrowser::activate(int row) {
  if (row < 0 || row >= row_count()) return;
  const BrowserItem& entry = listing_.item(row);
  if (entry.kind == BrowserKind::folder && !files::file_info(entry.path).is_folder()) {
    // Gone since it was listed: the list catches up instead of the root opening.
    refresh();
    return;
  }
  switch (entry.kind) {
    case BrowserKind::audio_file: owner().on_command(this, u"Select"); break;
    case BrowserKind::folder: owner().on_command(this, u"PickFolder"); break;
    case BrowserKind::up: owner().on_command(this, u"PickUp"); break;
  }
}

namespace {

// Letters and digits of any script; punctuation and spaces stay with the keys.
bool starts_entries(char16_t c) {
  // For example '7' and 'é' start entries, while '-' and a space do not.
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xC0;
}

}  // namespace

bool FileBrowser::on_text(WStringView text) {
  // Returning false leaves anything but a single such character to other handlers; once past this
  // test the character is taken whether or not an entry matches.
  if (text.size() != 1 || !starts_entries(text.front()) || row_count() == 0) return false;
  const WString letter = files::canonical(text);
  // The next entry after the selected one that begins with the letter, round to the top.
  for (int step = 1; step <= row_count(); ++step) {
    // With five rows and row 3 selected the search visits 4, 0, 1, 2, 3; with none selected it
    // visits 1, 2, 3, 4, 0.
    const int row = (std::max(current_row(), 0) + step) % row_count();
    const BrowserItem& entry = listing_.item(row);
    if (entry.kind != BrowserKind::up && files::canonical(entry.name).starts_with(letter)) {
      select_path(entry.path);
      repaint();
      break;
    }
  }
  return true;
}

// The browser takes its own clicks: a tap on a row opens it at once.
void FileBrowser::raise_item_click(const GridItemRecord& item) { activate(item.row); }

bool FileBrowser::on_key_down(Key key) {
  // The grid's own keys win first, so Enter and Esc reach this only when the grid left them.
  if (ControlGrid::on_key_down(key)) return true;
  if (key == Key::enter) {
    activate(current_row());
    return true;
  }
  // At the root Esc is not taken, leaving it to other handlers.
  if (key == Key::esc && !at_top()) {
    owner().on_command(this, u"PickUp");
    return true;
  }
  return false;
}

}  // namespace cadenzo
