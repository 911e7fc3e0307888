#pragma once
// The text of a single-line edit box with its caret and selection: what editing does
// to them, apart from drawing and input. The selection runs between the anchor and the
// caret, in either order. Positions are code units.
#include <algorithm>

#include "base/wide_string.h"

namespace cadenzo {

class EditText {
 public:
  const WString& text() const { return text_; }
  int anchor() const { return anchor_; }
  int caret() const { return caret_; }
  int length() const { return static_cast<int>(text_.size()); }
  int selection_start() const { return std::min(anchor_, caret_); }
  int selection_end() const { return std::max(anchor_, caret_); }
  bool has_selection() const { return anchor_ != caret_; }
  WString selected_text() const;

  // The most code units typing or pasting may make the text (a box's own default).
  static constexpr int limit = 32767;

  // Replaces the whole text; the caret goes to its end.
  void set_text(WStringView text);
  // Anchor and caret, each kept within the text.
  void select(int anchor, int caret);
  void select_all() { select(0, length()); }
  // Moves the caret; with `extend` the anchor stays (the selection grows), otherwise
  // it follows.
  void move_caret(int position, bool extend);

  // Replaces the selection with `insert` (at the caret when it is empty); caret and
  // anchor end after it. What would take the text past its limit is left out, cut
  // between whole characters. True when the text changed.
  bool replace_selection(WStringView insert);
  // Removes the selection; caret and anchor at its start. True when the text changed.
  bool delete_selection();

  // Where a word move from `from` ends: right, first over white space, then over the
  // run that follows; left the same way backwards.
  int word_right(int from) const;
  int word_left(int from) const;
  // The word at `position` (its run of non-white-space) and the white space after it.
  void select_word_at(int position);

 private:
  WString text_;
  int anchor_ = 0;
  int caret_ = 0;
};

bool is_edit_space(char16_t c);

}  // namespace cadenzo
