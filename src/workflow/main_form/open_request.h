#pragma once
// OpenRequest: a song the desktop asks the program to open, named on the command line
// (at the first start, or by a second copy that hands its command line over, which is
// also how the desktop's "Open with" arrives) or dropped on the window.
//
// It is taken up as soon as the user is on the main form. During a save, or while a
// dialog, a menu or a message box is open, or a song chosen before is still opening,
// it waits (looking again every tenth of a second) until the user is back; a newer
// request replaces one that waits.
// A song is opened first, while the screen stays as it is: one that cannot be found,
// that the file list would not show, or that no reader plays is reported and changes
// nothing (the list, the panel and a marked fragment stay). One that opens replaces a
// marked fragment only when the user agrees to discard it; then its folder shows in
// the browser with the song selected and the listening panel starts, as choosing the
// song there would. A folder is shown in the browser, on the same terms. UI thread.
#include <memory>
#include <optional>

#include "audio/readers/media_file.h"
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
  bool waiting() const { return pending_.has_value() || arrived_.has_value(); }

  // The form's song opener has finished with `path`: true when it was opened for this
  // request, which then takes the result (`song` null when it cannot be played).
  bool take_opened(const WString& path, std::unique_ptr<MediaFile>& song, OpenFailure failure);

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
  struct Opened {
    WString path;
    std::unique_ptr<MediaFile> song;
    OpenFailure failure = OpenFailure::none;
  };

  bool user_is_on_main_form() const;
  void on_tick();
  void open(const WString& path);
  void report(WStringView text);

  FormMain& form_;
  WindowTicker& ticker_;
  std::optional<WString> pending_;  // waits for the user to be on the main form
  std::optional<WString> opening_;  // the form's opener is at it
  std::optional<Opened> arrived_;   // opened (or not), waits for the user as well
  int holds_ = 0;
};

}  // namespace cadenzo
