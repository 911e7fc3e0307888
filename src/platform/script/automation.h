#pragma once
// What scripts may ask the program about its forms, so that steps name controls by
// their skin names instead of pixel positions. The program's form layer implements it
// and installs it at start-up (nothing here knows forms). Every call runs on the UI
// thread; the script runner gets there through the display.
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/types.h"

namespace cadenzo::platform {

struct ControlSnapshot {
  Rect screen_rect;  // where the control is on the screen
  bool enabled = false;
  bool focused = false;
  bool checked = false;
  std::u16string text;  // what it shows: a label's text, a button's caption, an edit's content
};

class Automation {
 public:
  virtual ~Automation() = default;
  // The skin name of the innermost modal form; empty when no form runs modally.
  virtual std::u16string modal_form_name() = 0;
  // The first visible control of that name in the innermost modal form, looking inside
  // panels; nothing when none is visible.
  virtual std::optional<ControlSnapshot> find_control(std::u16string_view name) = 0;
};

// UI thread. Null removes it.
void set_automation(Automation* automation);
Automation* automation();

}  // namespace cadenzo::platform
