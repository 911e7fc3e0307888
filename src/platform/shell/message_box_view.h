#pragma once
// The shell's message box: layout (computed apart from painting), painting, and the
// keys and taps that answer it. The modal loop that waits for the answer is in
// device_shell.cpp. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell/shell_overlay.h"
#include "platform/shell/shell_theme.h"

namespace cadenzo::platform {

struct MessageBoxLayout {
  Rect frame;
  Rect caption_bar;
  Rect icon;  // empty without an icon
  Rect text;
  std::vector<std::u16string> lines;
  std::vector<Rect> buttons;  // one per answer, left to right
  std::vector<int> answers;   // command_id of each button
  std::vector<std::u16string> labels;
};

MessageBoxLayout layout_message_box(const ShellTheme& theme, std::u16string_view text, std::u16string_view caption,
                                    std::uint32_t style, const Rect& screen);

// Breaks text into lines no wider than `width` at spaces and line ends; a word wider
// than the line is cut between characters.
std::vector<std::u16string> wrap_text(const Font* font, std::u16string_view text, int width);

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

 private:
  void paint_button(DrawingContext& dc, const Rect& button, const std::u16string& label, bool down,
                    bool focused) const;
  const ShellTheme& theme_;
  std::u16string caption_;
  std::uint32_t style_;
  MessageBoxLayout layout_;
  int focused_ = 0;
  int pressed_ = -1;
  int result_ = 0;
};

}  // namespace cadenzo::platform
