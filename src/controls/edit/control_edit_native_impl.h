#pragma once
// ControlEditNativeImpl: the Smartphone's partner of an edit box, a native edit window
// (class "edit") laid exactly over the control. It watches the native window without
// taking anything from it: gaining the focus makes its ControlEdit the form's focused
// control (and brings the form back when the focus came from another program), and
// its keys reach the form as the program's key codes. Each change of the native text
// is copied back into the control (on_en_change), which raises on_text_changed.
// Owned by the ControlEdit; the native window goes with it. UI thread only.
#include "base/window_hook.h"
#include "controls/edit/edit_partner.h"

namespace cadenzo {

class ControlEdit;

class ControlEditNativeImpl : public EditPartner, private WindowHook {
 public:
  explicit ControlEditNativeImpl(ControlEdit& edit);
  ~ControlEditNativeImpl() override;

  bool self_editing() const override { return false; }
  void set_input_mode(WStringView mode) override;
  void set_text(WStringView text) override;
  void give_focus() override;
  void set_selection(int start, int end) override;
  void set_read_only(bool read_only) override;
  void show(bool shown) override;
  void give_focus_and_select_all() override;
  void return_focus() override;
  void set_position(const platform::Rect& rect) override;

  platform::WindowHandle native_window() const { return native_; }
  WString native_text() const;

 private:
  // The form's window tells of the native window's changes with a command message.
  class FormWatch : public WindowHook {
   public:
    explicit FormWatch(ControlEditNativeImpl& partner) : partner_(partner) {}
    platform::MessageResult on_message(std::uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                       bool& pass_on) override;

   private:
    ControlEditNativeImpl& partner_;
  };

  platform::MessageResult on_message(std::uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                     bool& pass_on) override;
  void on_en_change();
  // Whether the window or its parent is the form's.
  bool ours(platform::WindowHandle window) const;

  ControlEdit& edit_;
  platform::WindowHandle form_window_;
  platform::WindowHandle native_;
  FormWatch form_watch_;
};

}  // namespace cadenzo
