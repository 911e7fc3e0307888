/*
 * Implements EditText's editing on a UTF-16 string, clamping anchor and caret to the text after
 * each change so the selection can index the text directly.
 */
#include "controls/edit/edit_text.h"

#include <algorithm>

#include "platform/system/utf.h"

namespace cadenzo {

// White space for word moves and word selection is space, tab, no-break space, ideographic space
// and every control character below 32.
bool is_edit_space(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000 || c < 32; }

WString EditText::selected_text() const {
  return text_.substr(static_cast<std::size_t>(selection_start()),
                      static_cast<std::size_t>(selection_end() - selection_start()));
}

void EditText::set_text(WStringView text) {
  text_ = text;
  anchor_ = caret_ = length();
}

void EditText::select(int anchor, int caret) {
  anchor_ = std::clamp(anchor, 0, length());
  caret_ = std::clamp(caret, 0, length());
}

void EditText::move_caret(int position, bool extend) {
  caret_ = std::clamp(position, 0, length());
  if (!extend) anchor_ = caret_;
}

bool EditText::replace_selection(WStringView insert) {
  const int start = selection_start();
  const int end = selection_end();
  // Room is the limit less the text that survives the replacement. For example, a full 32767-unit
  // text with 3 units selected leaves room for 3. The std::max keeps room at 0 when set_text has
  // already put the text over the limit.
  const auto room = static_cast<std::size_t>(std::max(0, limit - (length() - (end - start))));
  if (insert.size() > room) {
    insert = insert.substr(0, room);
    // Cutting the insert may split a surrogate pair; dropping a trailing high surrogate keeps only
    // whole characters.
    if (!insert.empty() && platform::is_high_surrogate(insert.back())) insert.remove_suffix(1);
  }
  // An empty selection with nothing left to insert, including an insert cut away entirely, leaves
  // the text and caret untouched.
  if (start == end && insert.empty()) return false;
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
  anchor_ = caret_ = start + static_cast<int>(insert.size());
  return true;
}

bool EditText::delete_selection() { return replace_selection(u""); }

int EditText::word_right(int from) const {
  int i = std::clamp(from, 0, length());
  while (i < length() && is_edit_space(text_[static_cast<std::size_t>(i)])) ++i;
  while (i < length() && !is_edit_space(text_[static_cast<std::size_t>(i)])) ++i;
  return i;
}

int EditText::word_left(int from) const {
  int i = std::clamp(from, 0, length());
  while (i > 0 && is_edit_space(text_[static_cast<std::size_t>(i - 1)])) --i;
  while (i > 0 && !is_edit_space(text_[static_cast<std::size_t>(i - 1)])) --i;
  return i;
}

void EditText::select_word_at(int position) {
  int start = std::clamp(position, 0, length());
  int end = start;
  while (start > 0 && !is_edit_space(text_[static_cast<std::size_t>(start - 1)])) --start;
  while (end < length() && !is_edit_space(text_[static_cast<std::size_t>(end)])) ++end;
  while (end < length() && is_edit_space(text_[static_cast<std::size_t>(end)])) ++end;
  select(start, end);
}

}  // namespace cadenzo
