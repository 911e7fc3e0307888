#include "workflow/main_form/open_request.h"

#include "base/command_line.h"
#include "base/host_path.h"
#include "base/log.h"
#include "files/display_path.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/file_drop.h"
#include "platform/shell/message_box.h"
#include "scheduler/application.h"
#include "skin/properties.h"
#include "workflow/browser/browser_listing.h"
#include "workflow/forms/window_ticker.h"
#include "workflow/main_form/form_main.h"

namespace cadenzo {

OpenRequest::OpenRequest(FormMain& form) : form_(form), ticker_(form.make<WindowTicker>([this] { on_tick(); })) {
  platform::set_file_drop_handler([this](const std::string& host_path) {
    get_log() << "OpenRequest drop path=" << from_host_path(host_path) << "\n";
    request(absolute_device_path(host_path));
  });
}

OpenRequest::~OpenRequest() { platform::set_file_drop_handler({}); }

bool OpenRequest::take_command_line(WStringView text) {
  if (text == empty_command_line_text) return false;
  const std::vector<WString> words = split_command_line(text);
  if (words.empty() || words.front().empty()) return false;
  request(words.front());
  return true;
}

void OpenRequest::request(WStringView path) {
  get_log() << "OpenRequest::request path=" << path << "\n";
  pending_ = WString(path);
  // Never at once: a request made at start-up waits for the main form's loop, and one
  // made from inside a handler lets that handler finish first.
  if (!ticker_.running()) ticker_.start(retry_period);
}

bool OpenRequest::take_opened(const WString& path, std::unique_ptr<MediaFile>& song, OpenFailure failure) {
  if (opening_ != path) return false;
  opening_.reset();
  arrived_ = Opened{path, std::move(song), failure};
  if (!ticker_.running()) ticker_.start(retry_period);
  return true;
}

bool OpenRequest::user_is_on_main_form() const {
  // A song chosen before is still opening: it comes first, then this one replaces it.
  if (holds_ > 0 || form_.opening_song()) return false;
  const Form* modal = Form::current_modal();
  if (modal != &form_) return false;
  const platform::DeviceShell* shell = platform::DeviceShell::current();
  return !shell || !shell->overlay_open();
}

void OpenRequest::on_tick() {
  if (!pending_ && !arrived_) {
    ticker_.stop();
    return;
  }
  if (!user_is_on_main_form()) return;
  if (arrived_) {
    Opened opened = std::move(*arrived_);
    arrived_.reset();
    if (!pending_) ticker_.stop();
    // A newer request came while it opened: only a song that cannot be played is still
    // worth a word; one that can gives way.
    if (pending_ && opened.song) {
      get_log() << "OpenRequest::on_tick superseded path=" << opened.path << "\n";
      return;
    }
    form_.adopt_song(opened.path, std::move(opened.song), opened.failure);
    return;
  }
  ticker_.stop();
  const WString path = std::move(*pending_);
  pending_.reset();
  open(path);
}

void OpenRequest::open(const WString& path) {
  get_log() << "OpenRequest::open path=" << path << "\n";
  const files::FileInfo info = files::file_info(path);
  if (!info.exists()) {
    get_log() << "ERROR: OpenRequest::open not found path=" << path << "\n";
    // The name first: on a small screen a long folder would push it out of the box.
    report(form_.properties()->translate(u"File_not_found", u"File_not_found") + u"\n" + files::display_name(path) +
           u"\n" + files::display_path(files::parent(path)));
    return;
  }
  if (info.is_folder()) {
    if (!form_.may_discard_fragment()) return;
    form_.stop_preview();
    form_.show_panel(MainPanel::file);
    form_.open_folder(path);
    return;
  }
  // The browser lists every file the program can open; this is none of them. Nothing
  // is touched: the list and what the user was doing stay.
  if (!is_supported_audio_file(path) || is_hidden(path)) {
    get_log() << "OpenRequest::open Invalid_media_type path=" << path << "\n";
    report(form_.properties()->translate(u"Invalid_media_type", u"Invalid_media_type"));
    return;
  }
  // Whether it plays is known only once it is open; until then the screen stays.
  opening_ = path;
  form_.open_song(path);
}

void OpenRequest::report(WStringView text) {
  platform::message_box(form_.window(), text, form_.properties()->translate(u"skin_ProgramName", u"Cadenzo"),
                        platform::message_box_style::icon_exclamation);
}

}  // namespace cadenzo
