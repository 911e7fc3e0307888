#include "workflow/browser/file_browser.h"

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
  layout();
}

void FileBrowser::set_folder(WStringView path) {
  listing_.set_folder(path);
  refresh();
}

void FileBrowser::refresh() {
  const WString selected = selected_path();
  listing_.rebuild();
  layout();
  select_path(selected);
  repaint();
}

void FileBrowser::select_path(WStringView path) {
  select(listing_.row_for(path));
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
    icon.draw(surface,
              {position.x + (size.width - icon_size.width) / 2, position.y + (size.height - icon_size.height) / 2},
              icon_size);
  } else if (column == 2) {
    const platform::Rect box = text_insets().inside(platform::Rect::from(position, size));
    look.font.draw_text(surface, look.color, entry.name, {box.left, box.top}, {box.width(), box.height()},
                        HorizontalAlignment::left, VerticalAlignment::centre);
  }
}

void FileBrowser::activate(int row) {
  if (row < 0 || row >= row_count()) return;
  switch (listing_.item(row).kind) {
    case BrowserKind::audio_file: owner().on_command(this, u"Select"); break;
    case BrowserKind::folder: owner().on_command(this, u"PickFolder"); break;
    case BrowserKind::up: owner().on_command(this, u"PickUp"); break;
  }
}

// The browser takes its own clicks: a tap on a row opens it at once.
void FileBrowser::raise_item_click(const GridItemRecord& item) { activate(item.row); }

bool FileBrowser::on_key_down(Key key) {
  if (ControlGrid::on_key_down(key)) return true;
  if (key == Key::enter) {
    activate(current_row());
    return true;
  }
  if (key == Key::esc && !at_top()) {
    owner().on_command(this, u"PickUp");
    return true;
  }
  return false;
}

}  // namespace cadenzo
