#pragma once
// ControlEdit: the skinned single-line text box. On a Pocket PC it edits by itself:
// text, a blinking caret, a selection made with Shift and the arrows or with the
// stylus (a double tap takes a word), scrolling to keep the caret in sight, a password
// character, read-only mode, the clipboard (Ctrl+X/C/V, Shift+Del/Insert, Ctrl+Insert;
// pasted line ends and tabs are dropped), a context menu (a held tap, or the
// context-menu key), and the input panel raised while it has the focus. On a
// Smartphone a native edit window lies over it and edits (ControlEditNativeImpl); the
// control draws only its background and follows the native text.
//
// Every change of the text raises on_text_changed; a stylus release over it raises
// on_action. The skin styles it (`Normal`, `NormalFocused`, `Highlighted`,
// `HighlightedFocused`, `Disabled`, `Readonly`, `Selection` pictures; `Normal`,
// `Disabled`, `Readonly` fonts and colours, `Selection` and `SelectionFocused` text
// colours; `BorderMin`/`BorderMax` insets; `Text`); read-only, the password character
// and the input mode are for code to set. UI thread only.
#include <memory>
#include <vector>

#include "controls/edit/edit_partner.h"
#include "controls/edit/edit_text.h"
#include "controls/text_alignment.h"
#include "skin/control.h"

namespace cadenzo {

class ControlEdit : public Control {
 public:
  ControlEdit(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);
  ~ControlEdit() override;

  // Replaces the whole text (the caret at its end); raises on_text_changed when it
  // differs.
  void set_text(WStringView text);
  const WString& text() const { return edit_.text(); }
  void set_read_only(bool read_only);
  bool read_only() const { return read_only_; }
  // 0: none.
  void set_password_char(char16_t c);
  char16_t password_char() const { return password_char_; }
  // "TextDefault" or "Numbers" (a Smartphone's keypad); other texts change nothing.
  void set_input_mode(WStringView mode);
  void select(int anchor, int caret);
  void select_all();
  // Whenever the box gets the focus (a tap, Tab, an arrow key) all its text is
  // selected, so typing replaces it; a tap that brings the focus keeps that selection.
  void set_select_all_on_focus(bool on) { select_all_on_focus_ = on; }
  const EditText& editing() const { return edit_; }
  bool self_editing() const { return partner_->self_editing(); }
  EditPartner& partner() const { return *partner_; }
  // The pixel offset of the text (zero or negative) as last laid out.
  int scroll_offset() const { return scroll_offset_; }
  bool caret_shown() const;

  // The native partner copies its text back.
  void take_native_text(WStringView text);

  // Control
  void on_focus_in() override;
  void on_focus_out() override;
  void on_focus_by_press() override;
  void on_visibility_changed(bool visible) override;
  void paint(Surface& surface, const platform::Rect& clip) override;
  bool hit_test(platform::Point point) const override;
  void on_left_down(platform::Point point, bool double_click) override;
  void on_pointer_move(platform::Point point) override;
  void on_left_up(platform::Point point, bool double_click) override;
  void on_right_up(platform::Point point, bool double_click) override;
  bool on_text(WStringView text) override;
  bool on_key_down(Key key) override;
  // The form's window became active again (after a dialog over it, say): the native
  // box takes the keyboard back, or keys would go past it to the form.
  bool on_window_activated() override;
  void on_timer_tick(WindowTimerId id) override;
  void set_rect(platform::Point position, platform::Size size) override;
  void load_properties() override;
  WString shown_text() const override { return text(); }

  // The clipboard commands and the context menu, as the keys and the menu run them.
  void cut();
  void copy();
  void paste();
  void delete_selection();
  void open_context_menu(platform::Point point);

 private:
  struct Look {
    Picture normal, highlighted, disabled, read_only, selection, highlighted_focused, normal_focused;
    Font font_normal, font_disabled, font_read_only;
    ColorValue color_normal = make_color_value(0, 0, 0, 255);
    ColorValue color_disabled = color_normal;
    ColorValue color_read_only = color_normal;
    ColorValue color_selection = color_normal;
    ColorValue color_selection_focused = color_normal;
  };
  void read_edit_properties();
  void make_partner();
  const Picture& background(bool with_focus) const;
  const Font& state_font() const;
  ColorValue state_color() const;
  WString displayed_text() const;
  platform::Rect text_area() const;
  // Measures the character boundaries and scrolls to keep the caret in sight.
  void lay_out_text();
  int boundary_at(platform::Point point);
  // After an edit of the text: notifies and repaints when it changed.
  void text_edited(bool changed);
  void restart_blink();
  bool edit_key(Key key);

  EditText edit_;
  bool dragging_ = false;
  platform::Point press_point_;
  bool read_only_ = false;
  bool select_all_on_focus_ = false;
  bool focused_by_press_ = false;  // the press under way brought the focus
  char16_t password_char_ = 0;
  WString input_mode_;
  int blink_ = 0;
  int scroll_offset_ = 0;
  std::vector<int> boundaries_;
  // What boundaries_ were measured for: measured again only when either changes.
  WString measured_text_;
  std::shared_ptr<FontRep> measured_rep_;
  TextInsets insets_;
  Look look_;
  std::unique_ptr<EditPartner> partner_;
};

}  // namespace cadenzo
