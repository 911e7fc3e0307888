/*
 * Implements the single-line edit window class; the text itself lives in the window caption.
 * Per-window selection, scroll, focus and modifier state is kept in a mutex-guarded map keyed by
 * window value. For each message, the procedure loads a copy of the state and passes it to a
 * handler for that message's group (focus and caret timer, keyboard, pointer, edit messages). The
 * handler changes the copy and returns a Handled; settle then clamps the selection, scrolls the
 * caret into view, stores the copy, repaints and notifies the parent. The entry is created on
 * create and erased on nc_destroy; the public queries read the map directly.
 */
#include "platform/shell/edit_window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/gfx/text.h"
#include "platform/gfx/window_surface.h"
#include "platform/shell/clipboard.h"
#include "platform/shell/shell_theme.h"
#include "platform/window/focus.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {

constexpr std::uintptr_t caret_timer = 1;
constexpr std::uint32_t caret_period_ms = 500;

struct EditState {
  // anchor and caret are character indices; the selection lies between them in either order, and
  // equal values mean there is no selection.
  int anchor = 0, caret = 0;
  int scroll = 0;  // pixels of text hidden on the left
  bool read_only = false;
  std::uint32_t input_mode = input_mode::text;
  bool caret_on = false;
  bool focused = false;
  bool dragging = false;
  // Modifiers as the edit's own key messages report them, so that each key is read
  // with the modifiers held when it was pressed.
  bool shift = false, control = false;
};

// Guards edits; the shell and tests read the state while the window works.
std::mutex edit_mutex;
// Entries exist only between create and nc_destroy; store writes only to existing entries, so a
// late store cannot recreate one.
std::map<std::int64_t, EditState> edits;

GlyphFontPtr edit_font() {
  // Built once, at first use, from the profile at that moment; later profile changes do not reach
  // the edit's font.
  static GlyphFontPtr font = make_shell_theme(device_profile()).font;
  return font;
}

EditState state_of(WindowHandle w) {
  std::lock_guard lock(edit_mutex);
  // operator[] inserts a default state for a window without one, so the caller always gets a
  // state.
  return edits[w.value];
}

void store(WindowHandle w, const EditState& s) {
  std::lock_guard lock(edit_mutex);
  if (edits.count(w.value)) edits[w.value] = s;
}

// Padding in pixels between the box's edge and its text, on each side.
int text_left() { return 3; }

// The character boundary nearest to x (client coordinates).
int boundary_at(const std::u16string& text, int x, int scroll) {
  // Measures every prefix and keeps the first nearest boundary, so ties go left. For example, with
  // two 6 px glyphs, padding 3 and scroll 0, the boundaries sit at 3, 9 and 15, and x = 8 gives
  // boundary 1.
  const GlyphFont* font = edit_font().get();
  int best = 0, best_distance = 1 << 30;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const int at = text_left() - scroll + measure_text(font, std::u16string_view(text).substr(0, i)).width;
    const int distance = std::abs(at - x);
    if (distance < best_distance) {
      best = static_cast<int>(i);
      best_distance = distance;
    }
  }
  return best;
}

void notify_change(WindowHandle w) {
  const WindowHandle parent = window_parent(w);
  if (parent) {
    // Sent synchronously: the change notice goes in the high word of wparam and the edit's handle
    // value in lparam.
    send_message(parent, msg::command, static_cast<WParam>(edit_notify::change) << 16, static_cast<LParam>(w.value));
  }
}

// Replaces the selection with `insert`; true when the text changed.
bool replace_selection(WindowHandle w, EditState& s, std::u16string_view insert) {
  std::u16string text = window_caption(w);
  // An empty range with text inserts at the caret. Afterwards the caret sits after the inserted
  // text with no selection; for example, selection 2..5 replaced by two characters leaves the
  // caret at 4.
  const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  if (from == to && insert.empty()) return false;
  text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), insert);
  set_window_caption(w, text);
  s.anchor = s.caret = from + static_cast<int>(insert.size());
  return true;
}

void keep_caret_visible(WindowHandle w, EditState& s) {
  const std::u16string text = window_caption(w);
  // Scrolls just far enough to show the caret, then limits scroll to 0 through (text width minus
  // visible width); for example, with a visible width of 100 and the caret at 130, scroll becomes
  // 30.
  const int width = std::max(1, window_rect(w).width() - 2 * text_left());
  const int caret_x = measure_text(edit_font().get(), std::u16string_view(text).substr(0, s.caret)).width;
  if (caret_x - s.scroll > width) s.scroll = caret_x - width;
  if (caret_x - s.scroll < 0) s.scroll = caret_x;
  const int full = measure_text(edit_font().get(), text).width;
  s.scroll = std::max(0, std::min(s.scroll, std::max(0, full - width)));
}

void paint(WindowHandle w) {
  // Draws the text in three runs (before, inside and after the selection), so the selected run
  // gets the highlight colour; the state comes from the stored copy.
  PaintScope scope(w);
  if (scope.area().empty()) return;
  const EditState s = state_of(w);
  DrawingContext& dc = scope.context();
  const ShellTheme theme = make_shell_theme(device_profile());
  const Rect client{0, 0, window_rect(w).width(), window_rect(w).height()};
  dc.fill_rect(client, theme.edit_background);
  dc.frame_rect(client, s.focused ? theme.menu_highlight : theme.border);
  const std::u16string text = window_caption(w);
  const GlyphFont* font = edit_font().get();
  const Rect inner{text_left(), 1, client.right - text_left(), client.bottom - 1};
  dc.set_clip(inner);
  // The text is centred vertically in the inner area; without a font, the line height counts as 0.
  const int top = inner.top + (inner.height() - (font ? font->line_height() : 0)) / 2;
  auto x_of = [&](int index) {
    return inner.left - s.scroll + measure_text(font, std::u16string_view(text).substr(0, index)).width;
  };
  // The selection shows only while the box has the focus, as a desktop's edit boxes do.
  const int from = s.focused ? std::min(s.anchor, s.caret) : 0, to = s.focused ? std::max(s.anchor, s.caret) : 0;
  if (from != to) dc.fill_rect({x_of(from), inner.top + 1, x_of(to), inner.bottom - 1}, theme.edit_selection);
  if (font) {
    draw_text_at(dc, *font, std::u16string_view(text).substr(0, from), {x_of(0), top}, theme.menu_text);
    draw_text_at(dc, *font, std::u16string_view(text).substr(from, to - from), {x_of(from), top},
                 theme.menu_highlight_text);
    draw_text_at(dc, *font, std::u16string_view(text).substr(to), {x_of(to), top}, theme.menu_text);
  }
  if (s.focused && s.caret_on) {
    const int cx = x_of(s.caret);
    // The caret is a 1 px bar one line tall at the caret's x.
    dc.fill_rect({cx, top, cx + 1, top + (font ? font->line_height() : inner.height())}, theme.menu_text);
  }
}

// Only space and tab separate words; punctuation counts as part of a word.
bool is_word_char(char16_t c) { return c != u' ' && c != u'\t'; }

void on_key(WindowHandle w, EditState& s, std::uint32_t key, bool& changed) {
  const std::u16string text = window_caption(w);
  const int length = static_cast<int>(text.size());
  const bool shift = s.shift, control = s.control;
  auto move = [&](int to) {
    // Clamps to the text and collapses the selection unless Shift is held.
    s.caret = std::clamp(to, 0, length);
    if (!shift) s.anchor = s.caret;
  };
  switch (key) {
    case vk::left:
      if (control) {
        // Control+Left skips the separators before the caret, then the word before them, and lands
        // at that word's start.
        int i = s.caret;
        while (i > 0 && !is_word_char(text[i - 1])) --i;
        while (i > 0 && is_word_char(text[i - 1])) --i;
        move(i);
      } else {
        // Without Shift, an existing selection collapses to its start instead of the caret moving;
        // Right collapses to its end in the same way.
        move(!shift && s.anchor != s.caret ? std::min(s.anchor, s.caret) : s.caret - 1);
      }
      break;
    case vk::right:
      if (control) {
        int i = s.caret;
        while (i < length && is_word_char(text[i])) ++i;
        while (i < length && !is_word_char(text[i])) ++i;
        move(i);
      } else {
        move(!shift && s.anchor != s.caret ? std::max(s.anchor, s.caret) : s.caret + 1);
      }
      break;
    case vk::home: move(0); break;
    case vk::end: move(length); break;
    case vk::back:
      if (s.read_only) break;
      // With no selection, Back first selects the previous character so the shared delete removes
      // it; at position 0 nothing changes and changed stays false.
      if (s.anchor == s.caret && s.caret > 0) s.anchor = s.caret - 1;
      changed = replace_selection(w, s, {});
      break;
    case vk::del:
      if (s.read_only) break;
      if (s.anchor == s.caret && s.caret < length) s.anchor = s.caret + 1;
      changed = replace_selection(w, s, {});
      break;
    default:
      // Copy and cut both place a nonempty selection on the clipboard; only cut then deletes it,
      // and only when the box is not read-only.
      if (control && (key == vk::letter_a + ('C' - 'A') || key == vk::letter_a + ('X' - 'A'))) {
        const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
        if (from != to) set_clipboard_text(std::u16string_view(text).substr(from, to - from));
        if (key != vk::letter_a + ('C' - 'A') && !s.read_only) changed = replace_selection(w, s, {});
      } else if (control && key == vk::letter_a + ('V' - 'A') && !s.read_only) {
        std::u16string pasted = clipboard_text().value_or(u"");
        // Characters below 32 are stripped, so a pasted line break or tab never enters the text.
        std::erase_if(pasted, [](char16_t c) { return c < 32; });
        changed = replace_selection(w, s, pasted);
      } else if (control && key == vk::letter_a) {
        s.anchor = 0;
        s.caret = length;
      }
      break;
  }
}

// What a message leaves to do. An answer ends the message there; without one the
// selection is clamped to the text, the caret kept in view and the state stored.
struct Handled {
  // When set, the procedure returns this value and skips settle; answered(result) builds such a
  // Handled.
  std::optional<MessageResult> answer;
  bool changed = false;  // the text changed: the parent hears of it
  bool repaint = true;
};

Handled answered(MessageResult result) { return {result}; }

// Any id other than create is treated as destruction.
void on_lifetime(WindowHandle w, std::uint32_t id) {
  std::lock_guard lock(edit_mutex);
  if (id == msg::create) {
    edits[w.value] = EditState{};
  } else {
    edits.erase(w.value);
  }
}

// Gaining and losing the focus, and the caret's blinking.
Handled on_focus_message(WindowHandle w, EditState& s, std::uint32_t id, WParam wparam) {
  // Modifiers are cleared on focus loss, so a key-up delivered elsewhere cannot leave Shift or
  // Control stuck. The timer toggles caret_on every caret_period_ms, and timers with other ids are
  // answered without a repaint.
  switch (id) {
    case msg::set_focus:
      s.focused = true;
      s.caret_on = true;
      set_timer(w, caret_timer, caret_period_ms);
      break;
    case msg::kill_focus:
      s.focused = false;
      s.caret_on = false;
      s.shift = s.control = false;
      kill_timer(w, caret_timer);
      break;
    default:  // the timer
      if (wparam != caret_timer) return answered(0);
      s.caret_on = !s.caret_on;
      break;
  }
  return {};
}

Handled on_keyboard_message(WindowHandle w, EditState& s, std::uint32_t id, WParam wparam) {
  Handled handled;
  // Shift and Control key-downs only update the tracked modifiers and skip the repaint; other
  // key-ups are answered without touching the state.
  const bool modifier = wparam == vk::shift || wparam == vk::control;
  switch (id) {
    case msg::key_down:
      if (modifier) {
        (wparam == vk::shift ? s.shift : s.control) = true;
        handled.repaint = false;
        break;
      }
      on_key(w, s, static_cast<std::uint32_t>(wparam), handled.changed);
      break;
    case msg::key_up:
      if (!modifier) return answered(0);
      (wparam == vk::shift ? s.shift : s.control) = false;
      handled.repaint = false;
      break;
    default: {  // a character
      const char16_t c = static_cast<char16_t>(wparam);
      // Control characters, and any character in a read-only box, are dropped.
      if (c < 32 || s.read_only) return answered(0);
      handled.changed = replace_selection(w, s, std::u16string(1, c));
      break;
    }
  }
  return handled;
}

// Placing the caret, selecting everything with a double click and selecting by dragging.
Handled on_pointer_message(WindowHandle w, EditState& s, std::uint32_t id, LParam lparam) {
  // Only x is read, since the box holds one line.
  const int x = low_word(static_cast<std::uintptr_t>(lparam));
  switch (id) {
    case msg::left_button_down:
    case msg::left_button_double_click: {
      set_focus(w);
      // Reloaded after set_focus, which may have changed the stored state, so settle does not
      // write back an older copy.
      s = state_of(w);
      const int at = boundary_at(window_caption(w), x, s.scroll);
      // A double click selects all the text. A single press places the caret, starts a drag and
      // captures the pointer, so moves outside the box still arrive.
      if (id == msg::left_button_double_click) {
        s.anchor = 0;
        s.caret = static_cast<int>(window_caption(w).size());
      } else {
        s.anchor = s.caret = at;
        s.dragging = true;
        set_capture(w);
      }
      break;
    }
    case msg::mouse_move:
      if (!s.dragging) return answered(0);
      s.caret = boundary_at(window_caption(w), x, s.scroll);
      break;
    case msg::left_button_up:
      if (!s.dragging) return answered(0);
      s.dragging = false;
      // Stored before release_capture, which may deliver capture_changed to this procedure; that
      // handler then loads the finished drag. The answer skips the repaint.
      store(w, s);
      release_capture();
      return answered(0);
    default: s.dragging = false; break;  // the capture went elsewhere
  }
  return {};
}

// The edit's own messages: its text, selection, read-only state and input mode.
Handled on_edit_message(WindowHandle w, EditState& s, std::uint32_t id, WParam wparam, LParam lparam) {
  Handled handled;
  switch (id) {
    case edit_msg::set_text: {
      // lparam points to a zero-terminated UTF-16 string, and null gives empty text; the selection
      // and scroll go back to the start.
      const auto* text = reinterpret_cast<const char16_t*>(lparam);
      set_window_caption(w, text ? std::u16string(text) : std::u16string());
      s.anchor = s.caret = 0;
      s.scroll = 0;
      handled.changed = true;
      break;
    }
    case edit_msg::get_selection: {
      const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
      // Packs from into the low 16 bits and to into the high 16 bits; for example, selection 3..7
      // gives 0x00070003.
      return answered(static_cast<MessageResult>((from & 0xFFFF) | ((to & 0xFFFF) << 16)));
    }
    case edit_msg::set_selection: {
      const int length = static_cast<int>(window_caption(w).size());
      const auto start = static_cast<std::intptr_t>(wparam), end = static_cast<std::intptr_t>(lparam);
      // A negative start removes the selection and keeps the caret. A negative end selects to the
      // end of the text, and both ends are limited to the length; for example, (2, -1) on 10
      // characters selects 2..10.
      if (start < 0) {
        s.anchor = s.caret;  // deselect
      } else {
        s.anchor = static_cast<int>(std::min<std::intptr_t>(start, length));
        s.caret = end < 0 ? length : static_cast<int>(std::min<std::intptr_t>(end, length));
      }
      break;
    }
    case edit_msg::set_read_only: s.read_only = wparam != 0; break;
    case edit_msg::set_input_mode:
      s.input_mode = static_cast<std::uint32_t>(wparam);
      handled.repaint = false;
      break;
    default: return answered(static_cast<MessageResult>(s.input_mode));  // get_input_mode
  }
  return handled;
}

void settle(WindowHandle w, EditState& s, const Handled& handled) {
  // Clamping uses the current caption's length, since the text can differ from the one the
  // selection was set against.
  const int length = static_cast<int>(window_caption(w).size());
  s.anchor = std::clamp(s.anchor, 0, length);
  s.caret = std::clamp(s.caret, 0, length);
  keep_caret_visible(w, s);
  store(w, s);
  if (handled.repaint) invalidate_window(w);
  // The parent hears last, after the state is stored, so a parent reading the edit during the
  // notice sees the new selection.
  if (handled.changed) notify_change(w);
}

// Loads a copy of the state and dispatches by message group, then settles the copy unless the
// handler answered; set_text returns 1, and other settled messages return 0.
MessageResult edit_procedure(WindowHandle w, std::uint32_t id, WParam wparam, LParam lparam) {
  EditState s = state_of(w);
  Handled handled;
  switch (id) {
    case msg::create:
    // Lifetime messages bypass settle, so no state is stored for a window being created or
    // destroyed.
    case msg::nc_destroy: on_lifetime(w, id); return 0;
    case msg::paint: paint(w); return 0;
    // Reports the background as erased; paint fills the whole client area itself.
    case msg::erase_background: return 1;
    case msg::set_focus:
    case msg::kill_focus:
    case msg::timer: handled = on_focus_message(w, s, id, wparam); break;
    case msg::key_down:
    case msg::key_up:
    case msg::character: handled = on_keyboard_message(w, s, id, wparam); break;
    case msg::left_button_down:
    case msg::left_button_double_click:
    case msg::mouse_move:
    case msg::left_button_up:
    case msg::capture_changed: handled = on_pointer_message(w, s, id, lparam); break;
    case edit_msg::set_text:
    case edit_msg::get_selection:
    case edit_msg::set_selection:
    case edit_msg::set_read_only:
    case edit_msg::set_input_mode:
    case edit_msg::get_input_mode: handled = on_edit_message(w, s, id, wparam, lparam); break;
    default: return default_window_procedure(w, id, wparam, lparam);
  }
  if (handled.answer) return *handled.answer;
  settle(w, s, handled);
  return id == edit_msg::set_text ? 1 : 0;
}

}  // namespace

void register_edit_window_class() {
  // Registered with double-click support, so a quick second press arrives as
  // left_button_double_click.
  register_window_class({edit_class_name, class_style::double_clicks, edit_procedure});
}

std::optional<EditSelection> edit_selection(WindowHandle edit) {
  // Like the two queries below, this reads the map under the lock and gives nothing for a window
  // that is not a live edit; unlike state_of, these queries never insert an entry.
  std::lock_guard lock(edit_mutex);
  auto it = edits.find(edit.value);
  if (it == edits.end()) return std::nullopt;
  return EditSelection{it->second.anchor, it->second.caret};
}

std::optional<std::uint32_t> edit_input_mode(WindowHandle edit) {
  std::lock_guard lock(edit_mutex);
  auto it = edits.find(edit.value);
  if (it == edits.end()) return std::nullopt;
  return it->second.input_mode;
}

bool edit_read_only(WindowHandle edit) {
  std::lock_guard lock(edit_mutex);
  auto it = edits.find(edit.value);
  return it != edits.end() && it->second.read_only;
}

}  // namespace cadenzo::platform
