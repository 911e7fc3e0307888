#pragma once
// OpenRequest: a song the desktop asks the program to open, named on the command line
// (at the first start, or by a second copy that hands its command line over, which is
// also how the desktop's "Open with" arrives) or dropped on the window.
//
// It opens as soon as the user is on the main form. During a save, or while a dialog,
// a menu or a message box is open, or a song chosen before is still opening, it waits
// (looking again every tenth of a second) until the user is back, then opens; a newer
// request replaces one that waits.
// Opening shows the song's folder in the browser with the song selected and starts
// the listening panel, as choosing the song there would (after the usual delay, and
// with the usual report for a file no reader takes). A folder is shown in the browser;
// a name that is not there is reported with the name. UI thread only.
#include <optional>

#include "base/wide_string.h"

namespace cadenzo {

class FormMain;
class WindowTicker;

class OpenRequest {
 public:
  // Takes the files dropped on the screen while it lives.
  explicit OpenRequest(FormMain& form);
  ~OpenRequest();
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;

  // The first word of a command line in the program's own form (see command_line.h):
  // a device path. False, asking for nothing, when the line names nothing (it is empty
  // or the marker a second copy sends for an empty one).
  bool take_command_line(WStringView text);
  // A device path, opened when the user is back on the main form.
  void request(WStringView path);
  bool waiting() const { return pending_.has_value(); }

  // While one lives, requests wait: the main form holds one for the length of a save.
  class Hold {
   public:
    explicit Hold(OpenRequest& owner) : owner_(owner) { ++owner_.holds_; }
    ~Hold() { --owner_.holds_; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    OpenRequest& owner_;
  };

  static constexpr double retry_period = 0.1;

 private:
  bool user_is_on_main_form() const;
  void on_tick();
  void open(const WString& path);
  void report(WStringView text);

  FormMain& form_;
  WindowTicker& ticker_;
  std::optional<WString> pending_;
  int holds_ = 0;
};

}  // namespace cadenzo
