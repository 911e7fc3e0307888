#pragma once
// The shell's message box: layout (computed apart from painting), painting, and the
// keys and taps that answer it. The modal loop that waits for the answer is in
// device_shell.cpp. UI thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/shell_overlay.h"
#include "platform/shell/shell_theme.h"

namespace cadenzo::platform {

struct MessageBoxLayout {
  Rect frame;
  Rect caption_bar;
  Rect icon;  // empty without an icon
  Rect text;
  std::vector<std::u16string> lines;  // all of the text, wrapped
  int visible_lines = 0;              // how many of them the box shows at once
  Rect scroll_bar;                    // empty when the whole text is in sight
  std::vector<Rect> buttons;          // one per answer, left to right
  std::vector<int> answers;           // command_id of each button
  std::vector<std::u16string> labels;
};

MessageBoxLayout layout_message_box(const ShellTheme& theme, std::u16string_view text, std::u16string_view caption,
                                    std::uint32_t style, const Rect& screen);

// Breaks text into lines no wider than `width` at spaces and line ends; a word wider
// than the line is cut between characters.
std::vector<std::u16string> wrap_text(const GlyphFont* font, std::u16string_view text, int width);

class MessageBoxView : public ShellOverlay {
 public:
  MessageBoxView(const ShellTheme& theme, std::u16string text, std::u16string caption, std::uint32_t style,
                 Rect screen);

  void paint(DrawingContext& screen) override;
  void pointer(PointerAction action, Point screen_point) override;
  void key(std::uint32_t virtual_key, bool down) override;
  void soft_key(int which) override;

  bool finished() const { return result_ != 0; }
  int result() const { return result_; }
  // The answer given when the box is closed without one (Esc, the program ending).
  int cancel_answer() const;
  const MessageBoxLayout& layout() const { return layout_; }
  int focused_button() const { return focused_; }
  // The first line in sight, when the text is longer than the box.
  int first_line() const { return first_line_; }

 private:
  void scroll_to(int first);
  void paint_scroll_bar(DrawingContext& dc) const;
  Rect scroll_thumb() const;
  void paint_button(DrawingContext& dc, const Rect& button, const std::u16string& label, bool down, bool focused) const;
  const ShellTheme& theme_;
  std::u16string caption_;
  std::uint32_t style_;
  MessageBoxLayout layout_;
  int focused_ = 0;
  int pressed_ = -1;
  int result_ = 0;
  int first_line_ = 0;
  // A drag on the text scrolls it: where it started, and the first line then.
  std::optional<std::pair<int, int>> drag_;
};

}  // namespace cadenzo::platform
