#pragma once
// The window half of a Form: owns the platform window, turns its messages into the
// form's input and notification operations, paints through a back buffer (or straight
// to the window when the registry value "Flicker" is set), keeps the title-bar OK
// button in step with the form's OK buttons, and calls the form's menu manager at
// fixed points. UI thread only.
#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/window/types.h"
#include "skin/menu_model.h"

namespace cadenzo {

class Form;
class PressableControl;

// Private messages of form windows.
namespace form_message {
inline constexpr std::uint32_t key = 0x0400 + 2;                // Pocket PC: virtual key, character
inline constexpr std::uint32_t settings_changed = 0x0400 + 4;   // as the settings-change message
inline constexpr std::uint32_t closed = 0x0400 + 33;            // ends the innermost modal loop
inline constexpr std::uint32_t instance_command = 0x0400 + 34;  // a queued hand-over text waits
}  // namespace form_message

class FormImpl {
 public:
  // Creates the window (visible, placed by the first layout) and attaches to it.
  FormImpl(Form& form, Form* parent);
  ~FormImpl();
  FormImpl(const FormImpl&) = delete;
  FormImpl& operator=(const FormImpl&) = delete;

  platform::WindowHandle window() const { return window_; }
  MenuManager& menu_manager() { return *menu_manager_; }

  // Buttons whose presence shows the title-bar OK button; IDOK operates the first
  // usable one.
  void register_button_ok(PressableControl& button);
  void unregister_button_ok(PressableControl& button);
  const std::vector<PressableControl*>& ok_list() const { return ok_list_; }
  void set_focus_if_activated();

  // Painting: what to paint next (client coordinates), and the back buffer.
  void mark_dirty(const platform::Rect& rect);
  void mark_all_dirty();
  void drop_back_buffer() { back_buffer_.reset(); }
  const platform::Rect& dirty_region() const { return dirty_; }
  bool flicker() const { return flicker_; }
  const platform::BitmapPtr& back_buffer() const { return back_buffer_; }

  // The message handling, public for the benefit of the modal loop's key pairing.
  platform::MessageResult window_proc(std::uint32_t id, platform::WParam wparam, platform::LParam lparam);

 private:
  enum Button { left = 0, middle = 1, right = 2 };
  // Returns whether the platform's default handling is to follow.
  bool handle(std::uint32_t id, platform::WParam wparam, platform::LParam lparam, platform::MessageResult& result);
  // The handling of one kind of message each; those returning bool say as handle does.
  void on_size(platform::WParam wparam, platform::LParam lparam);
  bool on_activate(bool active, bool smartphone);
  void on_close();
  bool on_copy_data(platform::LParam lparam, platform::MessageResult& result);
  void run_pending_command();
  bool handle_key_message(std::uint32_t id, platform::WParam wparam, platform::LParam lparam, bool smartphone,
                          platform::MessageResult& result);
  void handle_menu_message(std::uint32_t id, platform::WParam wparam, platform::LParam lparam);
  void handle_pointer_message(std::uint32_t id, platform::LParam lparam);
  void paint();
  void pointer_down(Button button, platform::Point point, bool double_click);
  void pointer_up(Button button, platform::Point point);
  void forward_down(Button button, platform::Point point, bool double_click);
  void forward_up(Button button, platform::Point point, bool double_click);
  void left_button_down(platform::Point point);
  void on_command(std::uint32_t command_id);
  void on_settings_changed(platform::WParam code);
  void log_focus_change(const char* what, platform::WindowHandle other, const char* ours, const char* theirs);

  Form& form_;
  platform::WindowHandle window_;
  std::unique_ptr<MenuManager> menu_manager_;
  std::deque<WString> pending_commands_;
  std::vector<PressableControl*> ok_list_;
  struct ButtonState {
    bool down = false;
    bool double_click = false;
  };
  std::array<ButtonState, 3> buttons_{};
  platform::Point last_pointer_;
  bool flicker_ = false;
  platform::Rect dirty_;
  platform::BitmapPtr back_buffer_;
};

}  // namespace cadenzo
