#pragma once
// The platform half of an edit box. On a Smartphone a native edit window does the
// editing (only it gets the keypad's multi-tap and predictive input) and the skinned
// control draws its background; elsewhere the control edits by itself and its
// partner is this inert one. Owned by its ControlEdit; UI thread only.
#include "base/wide_string.h"
#include "platform/window/types.h"

namespace cadenzo {

class EditPartner {
 public:
  virtual ~EditPartner() = default;
  // Whether the skinned control edits by itself.
  virtual bool self_editing() const { return true; }
  virtual void set_input_mode(WStringView mode) { (void)mode; }
  virtual void set_text(WStringView text) { (void)text; }
  virtual void give_focus() {}
  virtual void set_selection(int start, int end) {
    (void)start;
    (void)end;
  }
  virtual void set_read_only(bool read_only) { (void)read_only; }
  virtual void show(bool shown) { (void)shown; }
  virtual void give_focus_and_select_all() {}
  virtual void return_focus() {}
  // Over the control's rectangle (form client coordinates), without raising it.
  virtual void set_position(const platform::Rect& rect) { (void)rect; }
};

}  // namespace cadenzo
