/*
 * Implements the skinned text box, which either edits by itself with EditText holding the text and
 * selection, or leaves editing to the partner that make_partner chose, whose self_editing answer
 * decides which. Every setter also passes its value to the partner, so a rebuilt or native partner
 * stays in step. Painting runs lay_out_text first, which measures prefix widths and clamps
 * scroll_offset_ so the caret stays in sight, and boundary_at turns stylus points back into
 * indices with the same widths. Keys, typed text, the clipboard and the context menu all end in
 * text_edited, which raises on_text_changed only when the text changed.
 */
#include "controls/edit/control_edit.h"

#include <algorithm>
#include <utility>

#include "base/capabilities.h"
#include "base/log.h"
#include "controls/edit/control_edit_native_impl.h"
#include "controls/menus/show_popup.h"
#include "platform/shell/clipboard.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_services.h"
#include "platform/system/utf.h"
#include "skin/control_container.h"
#include "skin/form.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

// Caret width in pixels; lay_out_text keeps this much room at the right so a caret after the last
// character stays visible.
constexpr int caret_width = 1;
// Ticks in one blink cycle: caret_shown shows the caret while blink_ is 0..4 and hides it for
// 5..9.
constexpr int blink_period = 10;
// Interval given to start_window_timer when a self-editing box gains the focus.
constexpr double blink_seconds = 0.05;
// Default for reading PasswordChar: any value read that differs from it means the skin set the
// property, which is then reported as unsupported.
constexpr WStringView password_sentinel = u"Hren";

// Clipboard text without anything below 32 (line ends, tabs, the terminating zero).
WString pasteable_clipboard_text() {
  const auto bytes = platform::clipboard_data(platform::clipboard_format::unicode_text);
  // The data is UTF-16 as byte pairs; no data, less than one unit or an odd byte count gives an
  // empty string, which paste treats as nothing to insert.
  if (!bytes || bytes->size() < 2 || bytes->size() % 2 != 0) return {};
  WString text;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    // Low byte first: the bytes 0x41, 0x00 give u'A'.
    const auto c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
    // Surrogate halves are all above 32, so pairs pass through whole.
    if (c >= 32) text += c;
  }
  return text;
}

}  // namespace

// The text is read from the skin before the partner exists, so make_partner can copy it into a
// native box.
ControlEdit::ControlEdit(ControlContainer& owner, WStringView name, ControlMode mode) : Control(owner, name, mode) {
  edit_.set_text(get_string(u"Text", u""));
  read_edit_properties();
  make_partner();
}

ControlEdit::~ControlEdit() {
  // The partner is released while this object is still whole, since a native partner holds a
  // reference back to it.
  stop_window_timer();
  partner_.reset();
}

// Each picture, font and colour falls back to an earlier one, so a skin need give only Normal;
// Readonly falls back to Disabled, which falls back to Normal.
void ControlEdit::read_edit_properties() {
  insets_ = read_text_insets(*this);
  Look& l = look_;
  l.normal = get_picture(u"Normal", Picture());
  l.highlighted = get_picture(u"Highlighted", l.normal);
  l.disabled = get_picture(u"Disabled", l.normal);
  l.read_only = get_picture(u"Readonly", l.disabled);
  l.selection = get_picture(u"Selection", Picture());
  l.highlighted_focused = get_picture(u"HighlightedFocused", l.highlighted);
  l.normal_focused = get_picture(u"NormalFocused", l.normal);
  l.font_normal = get_font(u"Normal", Font());
  l.font_disabled = get_font(u"Disabled", l.font_normal);
  l.font_read_only = get_font(u"Readonly", l.font_disabled);
  l.color_normal = get_color(u"Normal", make_color_value(0, 0, 0, 255));
  l.color_disabled = get_color(u"Disabled", l.color_normal);
  l.color_read_only = get_color(u"Readonly", l.color_disabled);
  l.color_selection = get_color(u"Selection", l.color_normal);
  l.color_selection_focused = get_color(u"SelectionFocused", l.color_selection);
  // What only code sets.
  check_unsupported_string(u"InputMode");
  check_unsupported_count(u"Readonly");
  if (get_untranslated_string(u"PasswordChar", password_sentinel) != password_sentinel) {
    platform::message_box(owner().window(), u"PasswordChar", u"Unsupported", platform::message_box_style::ok);
  }
}

// The old partner is destroyed before the new one is made, so two native windows never exist at
// once.
void ControlEdit::make_partner() {
  partner_.reset();
  if (static_capability_is_smartphone()) {
    partner_ = std::make_unique<ControlEditNativeImpl>(*this);
  } else {
    partner_ = std::make_unique<EditPartner>();
    // A held tap opens the context menu: a touch screen has no other right click.
    set_gestures(true);
  }
  // A fresh partner knows nothing of earlier calls, so the position, input mode, read-only state,
  // text and visibility are all pushed to it.
  partner_->set_position(rect());
  partner_->set_input_mode(input_mode_);
  partner_->set_read_only(read_only_);
  partner_->set_text(text());
  partner_->show(is_visible());
}

void ControlEdit::load_properties() {
  Control::load_properties();
  read_edit_properties();
  make_partner();
  // The box was rebuilt (the screen turned): the new native box takes the keyboard where
  // the old one had it, or typed text would be lost and Back leave the dialog.
  if (has_focus()) {
    partner_->set_selection(edit_.anchor(), edit_.caret());
    partner_->give_focus();
  }
  repaint();
}

// Equal text does nothing: no partner update and no on_text_changed.
void ControlEdit::set_text(WStringView text) {
  if (text == edit_.text()) return;
  edit_.set_text(text);
  // The text goes to the partner as well; take_native_text skips this step because there the
  // partner is the source and would only be written back to.
  partner_->set_text(text);
  text_edited(true);
}

void ControlEdit::take_native_text(WStringView text) {
  edit_.set_text(text);
  text_edited(true);
}

void ControlEdit::set_read_only(bool read_only) {
  read_only_ = read_only;
  partner_->set_read_only(read_only);
  repaint();
}

void ControlEdit::set_password_char(char16_t c) {
  password_char_ = c;
  repaint();
}

void ControlEdit::set_input_mode(WStringView mode) {
  input_mode_ = mode;
  partner_->set_input_mode(mode);
}

void ControlEdit::select(int anchor, int caret) {
  edit_.select(anchor, caret);
  // The partner gets the selection read back from edit_, so both hold the same indices.
  partner_->set_selection(edit_.anchor(), edit_.caret());
  restart_blink();
}

void ControlEdit::select_all() { select(0, edit_.length()); }

void ControlEdit::text_edited(bool changed) {
  // The blink restarts even when nothing changed, so the caret shows after every key.
  restart_blink();
  if (!changed) return;
  on_text_changed(this);
}

void ControlEdit::restart_blink() {
  // Zero lies in the visible half of the cycle, so the caret shows at once after any move or edit.
  blink_ = 0;
  repaint();
}

bool ControlEdit::caret_shown() const {
  return self_editing() && has_focus() && !dragging_ && blink_ < blink_period / 2;
}

// ---- focus, visibility, placement ----------------------------------------------------

void ControlEdit::on_focus_in() {
  const bool smartphone = static_capability_is_smartphone();
  // The input panel goes up only for a box that can take typing, and never on a Smartphone.
  if (is_enabled() && !read_only_ && !smartphone) {
    platform::set_input_panel_preference(owner().window(), platform::input_panel::up);
  }
  if (self_editing()) start_window_timer(blink_seconds);
  // The whole text is selected before the partner is told, so tabbing in leaves everything ready
  // to type over.
  if (select_all_on_focus_ && self_editing()) edit_.select_all();
  restart_blink();
  // Called for both partner kinds; the native one takes the keyboard and selects all its own text.
  partner_->give_focus_and_select_all();
}

bool ControlEdit::on_window_activated() {
  // Returns true only when the partner took the keyboard back.
  if (self_editing()) return false;
  partner_->give_focus();
  return true;
}

// Set only when select-all is on; on_left_down clears it, so the tap that brought the focus keeps
// the whole text selected instead of placing the caret.
void ControlEdit::on_focus_by_press() { focused_by_press_ = select_all_on_focus_; }

void ControlEdit::on_focus_out() {
  stop_window_timer();
  if (!static_capability_is_smartphone()) {
    platform::set_input_panel_preference(owner().window(), platform::input_panel::down);
  }
  repaint();
  // The partner hands the keyboard back to the form window.
  partner_->return_focus();
}

void ControlEdit::on_visibility_changed(bool visible) { partner_->show(visible); }

void ControlEdit::set_rect(platform::Point position, platform::Size size) {
  // Unlike the other setters this one checks partner_, so it works while no partner exists.
  if (partner_) partner_->set_position(platform::Rect::from(position, size));
  Control::set_rect(position, size);
}

void ControlEdit::on_timer_tick(WindowTimerId) {
  if (!has_focus()) return;
  // Counts modulo blink_period and repaints only at 0 and 5, where caret_shown flips, not on every
  // tick.
  blink_ = (blink_ + 1) % blink_period;
  if (blink_ == 0 || blink_ == blink_period / 2) repaint();
}

// ---- painting ------------------------------------------------------------------------

const Picture& ControlEdit::background(bool with_focus) const {
  // Read-only wins over disabled; the focused pictures apply only when asked for, and hit_test
  // asks without them.
  if (read_only_) return look_.read_only;
  if (!is_enabled()) return look_.disabled;
  const bool hovered = owner().hovered() == this;
  if (with_focus && has_focus()) return hovered ? look_.highlighted_focused : look_.normal_focused;
  return hovered ? look_.highlighted : look_.normal;
}

const Font& ControlEdit::state_font() const {
  if (read_only_) return look_.font_read_only;
  return is_enabled() ? look_.font_normal : look_.font_disabled;
}

ColorValue ControlEdit::state_color() const {
  if (read_only_) return look_.color_read_only;
  return is_enabled() ? look_.color_normal : look_.color_disabled;
}

WString ControlEdit::displayed_text() const {
  if (password_char_ == 0) return text();
  // One mask character per UTF-16 unit, so a surrogate pair shows as two.
  return WString(text().size(), password_char_);
}

platform::Rect ControlEdit::text_area() const { return insets_.inside(rect()); }

void ControlEdit::lay_out_text() {
  WString shown = displayed_text();
  const Font& font = state_font();
  // Widths are measured again only when the shown text or the font changed, so blinking and
  // scrolling reuse them.
  if (boundaries_.empty() || shown != measured_text_ || font.rep() != measured_rep_) {
    boundaries_ = font.prefix_widths(shown);
    measured_text_ = std::move(shown);
    measured_rep_ = font.rep();
  }
  const int full = boundaries_.back();
  const int before_caret = boundaries_[static_cast<std::size_t>(edit_.caret())];
  const int visible = text_area().width() - caret_width;
  // Four clamps in order: close a gap after a scrolled text's end, never scroll right of the
  // start, then bring a caret left or right of the area into view. Example: area width 101 gives
  // visible 100; text 300 wide, caret boundary 250, offset 0: 250 > 100, so the offset becomes
  // -150 and the caret sits at 100.
  if (full + scroll_offset_ < visible) scroll_offset_ = visible - full;
  if (scroll_offset_ > 0) scroll_offset_ = 0;
  if (before_caret + scroll_offset_ < 0) scroll_offset_ = -before_caret;
  if (before_caret + scroll_offset_ > visible) scroll_offset_ -= before_caret + scroll_offset_ - visible;
}

void ControlEdit::paint(Surface& surface, const platform::Rect& clip) {
  background(true).draw(surface, position(), size());
  Control::paint(surface, clip);
  // Text, selection and caret are drawn only by a self-editing box; otherwise the native window
  // shows them.
  if (!self_editing()) return;
  lay_out_text();
  const platform::Rect area = text_area();
  // Clipped to the text area so scrolled glyphs stay inside the border; the caller's clip is
  // restored at the end.
  const platform::Rect saved_clip = surface.dc.clip_box();
  surface.dc.set_clip(intersect(saved_clip, area));
  const int x0 = area.left + scroll_offset_;
  // Maps a character index to its x on the surface, scroll included.
  const auto at = [&](int index) { return x0 + boundaries_[static_cast<std::size_t>(index)]; };
  // A box without the focus keeps its selection for when it comes back, unseen: only
  // the box that typing would change shows one.
  const int start = has_focus() ? edit_.selection_start() : 0;
  const int end = has_focus() ? edit_.selection_end() : 0;
  const bool caret = caret_shown();
  if (start != end) {
    int left = at(start);
    int right = at(end);
    // The caret's own pixel belongs to the selection too.
    if (caret && edit_.caret() == end) right += caret_width;
    if (caret && edit_.caret() == start) left -= caret_width;
    look_.selection.draw(surface, {left, area.top}, {right - left, area.height()});
  }
  // The displayed text (masked for a password) exactly as lay_out_text measured it, so indices
  // match boundaries_.
  const WString& shown = measured_text_;
  const Font& font = state_font();
  // Only what the box shows is drawn: a long text costs no more than a short one.
  int first_shown = static_cast<int>(std::upper_bound(boundaries_.begin(), boundaries_.end(), -scroll_offset_) -
                                     boundaries_.begin()) -
                    1;
  // With 10-pixel glyphs and offset -150, upper_bound finds 160 at index 16, so first_shown is 15,
  // the glyph the left edge cuts, and then 14.
  first_shown = std::max(first_shown - 1, 0);  // and the glyph before, for its overhang
  if (first_shown > 0 && platform::is_low_surrogate(shown[static_cast<std::size_t>(first_shown)])) {
    --first_shown;  // never the second half of a pair alone
  }
  // Found the same way at the right edge, plus two glyphs for the cut one and overhang, capped at
  // the length.
  const int end_shown = std::min(
      static_cast<int>(std::lower_bound(boundaries_.begin(), boundaries_.end(), area.width() - scroll_offset_) -
                       boundaries_.begin()) +
          2,
      edit_.length());
  // Draws one colour span trimmed to the visible range, starting at its exact boundary so the
  // spans line up.
  const auto run = [&](int from, int to, ColorValue color) {
    from = std::max(from, first_shown);
    to = std::min(to, end_shown);
    if (from >= to) return;
    const int x = at(from);
    font.draw_text(surface, color,
                   WStringView(shown).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                   {x, area.top}, {std::max(0, area.right - x), area.height()}, HorizontalAlignment::left,
                   VerticalAlignment::centre);
  };
  // Before, inside and after the selection; without the focus start and end are 0, so everything
  // is drawn in the state colour.
  run(0, start, state_color());
  run(start, end, look_.color_selection_focused);
  run(end, edit_.length(), state_color());
  if (caret) {
    // Caret height is a sample line's height capped at the area, centred vertically; with no font
    // it spans the area.
    const int height = font.empty() ? area.height() : std::min(area.height(), font.measure(u"Ag").height);
    const int top = area.top + (area.height() - height) / 2;
    surface.dc.fill_rect(platform::Rect::from({at(edit_.caret()), top}, {caret_width, height}),
                         to_screen_color(state_color()));
  }
  surface.dc.set_clip(saved_clip);
}

bool ControlEdit::hit_test(platform::Point point) const {
  if (!rect().contains(point)) return false;
  const Picture& picture = background(false);
  // Inside the rectangle a point counts only on an opaque pixel of the background, when there is
  // one, so transparent corners let presses through.
  return picture.empty() || !picture.is_transparent_at(position(), size(), point);
}

// ---- the stylus ----------------------------------------------------------------------

int ControlEdit::boundary_at(platform::Point point) {
  lay_out_text();
  // x is measured from where the scrolled text starts.
  const int x = point.x - (text_area().left + scroll_offset_);
  const int count = edit_.length();
  if (x <= 0) return 0;
  for (int i = 1; i <= count; ++i) {
    // Snaps to the nearer boundary: with boundaries 0, 10, 20 and x 14, 14 is not below the middle
    // 5 but is below 15, so 1.
    const int middle = (boundaries_[static_cast<std::size_t>(i - 1)] + boundaries_[static_cast<std::size_t>(i)]) / 2;
    if (x < middle) return i - 1;
  }
  return count;
}

void ControlEdit::on_left_down(platform::Point point, bool double_click) {
  if (!self_editing()) return;
  // exchange clears the flag in every case, so only the press that brought the focus keeps the
  // selection.
  if (std::exchange(focused_by_press_, false) && !double_click) {
    repaint();  // the whole text stays selected for typing over
    return;
  }
  dragging_ = true;
  // Lets on_left_up tell a tap from a drag.
  press_point_ = point;
  if (double_click) {
    edit_.select_word_at(boundary_at(point));
  } else {
    const int at = boundary_at(point);
    edit_.select(at, at);
  }
  restart_blink();
}

void ControlEdit::on_pointer_move(platform::Point point) {
  if (!dragging_) return;
  // Extends the selection from the anchor the press set.
  edit_.move_caret(boundary_at(point), true);
  restart_blink();
}

void ControlEdit::on_left_up(platform::Point point, bool) {
  if (!dragging_) return;
  dragging_ = false;
  // An unmoved release keeps what the press set, so a double tap's word is not collapsed.
  if (point != press_point_) edit_.move_caret(boundary_at(point), true);
  restart_blink();
  // on_action fires only for a release inside the box.
  if (rect().contains(point)) on_action(this, point);
}

void ControlEdit::on_right_up(platform::Point point, bool) {
  if (self_editing()) open_context_menu(point);
}

// ---- editing -------------------------------------------------------------------------

bool ControlEdit::on_text(WStringView text) {
  if (!self_editing() || dragging_) return false;
  get_log() << "on_text" << text << "\n";
  if (read_only_) return false;
  // Empty input clears the whole box, notifying only if something was there.
  if (text.empty()) {
    const bool changed = !edit_.text().empty();
    edit_.set_text(u"");
    text_edited(changed);
  } else {
    text_edited(edit_.replace_selection(text));
  }
  return true;
}

bool ControlEdit::on_key_down(Key key) {
  if (!self_editing() || dragging_) return false;
  if (!edit_key(key)) return false;
  restart_blink();
  return true;
}

// Modifiers come from the form's key state; the clipboard chords are checked before the switch, so
// Shift+Del cuts rather than deletes.
bool ControlEdit::edit_key(Key key) {
  const bool ctrl = owner().form().key_held(Key::ctrl);
  const bool shift = owner().form().key_held(Key::shift);
  if ((ctrl && key == letter_key('C')) || (ctrl && key == Key::insert)) {
    copy();
    return true;
  }
  if ((ctrl && key == letter_key('V')) || (shift && key == Key::insert)) {
    paste();
    return true;
  }
  if ((ctrl && key == letter_key('X')) || (shift && key == Key::del)) {
    cut();
    return true;
  }
  switch (key) {
    // Shift extends the selection; Ctrl moves by word.
    case Key::left: edit_.move_caret(ctrl ? edit_.word_left(edit_.caret()) : edit_.caret() - 1, shift); return true;
    case Key::right: edit_.move_caret(ctrl ? edit_.word_right(edit_.caret()) : edit_.caret() + 1, shift); return true;
    case Key::home: edit_.move_caret(0, shift); return true;
    case Key::end: edit_.move_caret(edit_.length(), shift); return true;
    case Key::backspace:
      // A read-only box swallows deletions rather than passing them to the form.
      if (read_only_) return true;
      // An empty box has nothing to delete: the form may take the key (a Smartphone's
      // Back leaves a prompt whose box is empty).
      if (edit_.length() == 0) return false;
      // Without a selection the character before the caret is selected, so one path deletes both
      // cases.
      if (!edit_.has_selection() && edit_.caret() > 0) edit_.select(edit_.caret(), edit_.caret() - 1);
      delete_selection();
      return true;
    case Key::del:
      if (read_only_) return true;
      if (!edit_.has_selection()) {
        // Nothing follows the caret; the key is still consumed.
        if (edit_.caret() == edit_.length()) return true;
        edit_.select(edit_.caret(), edit_.caret() + 1);
      }
      delete_selection();
      return true;
    case Key::context_menu: {
      lay_out_text();
      const platform::Rect area = text_area();
      // The menu opens at the caret, halfway down the text area.
      open_context_menu({area.left + scroll_offset_ + boundaries_[static_cast<std::size_t>(edit_.caret())],
                         area.top + area.height() / 2});
      return true;
    }
    default: return false;
  }
}

void ControlEdit::copy() {
  // A masked box never copies, and without a selection the clipboard is left as it was.
  if (password_char_ != 0 || !edit_.has_selection()) return;
  platform::empty_clipboard();
  platform::set_clipboard_text(edit_.selected_text());
}

void ControlEdit::cut() {
  // Refused when read-only or masked; otherwise the selection is copied, then deleted.
  if (read_only_ || password_char_ != 0) return;
  copy();
  delete_selection();
}

void ControlEdit::paste() {
  if (read_only_) return;
  const WString text = pasteable_clipboard_text();
  // Nothing left to insert (only line ends, say): the selection stays.
  if (!text.empty()) text_edited(edit_.replace_selection(text));
}

void ControlEdit::delete_selection() { text_edited(edit_.delete_selection()); }

void ControlEdit::open_context_menu(platform::Point point) {
  Properties* skin = owner().properties();
  // Labels come from the owner's properties when it has any, otherwise the English fallbacks.
  const auto translated = [&](WStringView key, WStringView fallback) {
    return skin ? skin->translate(key, fallback) : WString(fallback);
  };
  const bool selection = edit_.has_selection();
  const bool secret = password_char_ != 0;
  MenuItem menu;
  const auto add = [&](WStringView id, WStringView fallback, bool enabled) {
    MenuItem item;
    item.id = id;
    item.text = translated(id, fallback);
    item.enabled = enabled;
    item.owner = this;
    menu.children.push_back(std::move(item));
  };
  add(u"menuCut", u"Cut", selection && !read_only_ && !secret);
  add(u"menuCopy", u"Copy", selection && !secret);
  add(u"menuPaste", u"Paste", !read_only_);
  add(u"menuDelete", u"Delete", selection && !read_only_);
  menu.children.back().separator_after = true;
  // Disabled when the box is empty or everything is already selected.
  add(u"menuSelectAll", u"Select All",
      !edit_.text().empty() && !(edit_.selection_start() == 0 && edit_.selection_end() == edit_.length()));
  // The command runs once show_popup has returned the chosen id; the blink restarts whatever was
  // chosen.
  const PopupChoice choice = show_popup(owner().form(), menu, point, HorizontalAlignment::left, VerticalAlignment::top);
  if (choice.id == u"menuCut") cut();
  if (choice.id == u"menuCopy") copy();
  if (choice.id == u"menuPaste") paste();
  if (choice.id == u"menuDelete") delete_selection();
  if (choice.id == u"menuSelectAll") select_all();
  restart_blink();
}

}  // namespace cadenzo
