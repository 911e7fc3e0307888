/*
 * Drives the main form through choosing a song, catching a fragment's start and end while it
 * plays, fine-tuning each border, and saving. Commands arrive in on_command, clicks in on_action
 * and keys in on_key_down. These move fragment_'s borders in source units, control preview_ and
 * switch panels through show_panel. Two periodic tickers keep the bar and the preview in step with
 * what is heard and watch for calls; a third delays playback after a song opens. Songs open
 * through opener_ and land in song_opened, where a song requested from outside goes to
 * open_request_ first. slip_guard_ drops clicks and Enter presses that come too soon after a panel
 * change.
 */
#include "workflow/main_form/form_main.h"

#include <algorithm>
#include <utility>

#include "audio/peaks/peak_cache.h"
#include "base/device_quirks.h"
#include "base/host_path.h"
#include "base/log.h"
#include "base/registry_access.h"
#include "controls/menus/language_menu.h"
#include "files/display_path.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "platform/shell/message_box.h"
#include "platform/system/host_folders.h"
#include "platform/window/double_click_time.h"
#include "platform/window/window.h"
#include "skin/form_automation.h"
#include "skin/language.h"
#include "skin/properties.h"
#include "workflow/dialogs/form_about.h"
#include "workflow/dialogs/form_report.h"
#include "workflow/dialogs/form_times.h"
#include "workflow/dialogs/form_yes_no.h"
#include "workflow/forms/dialog_form.h"
#include "workflow/forms/window_ticker.h"
#include "workflow/saving/save_ringtone.h"

namespace cadenzo {

namespace {

using namespace fragment_timing;

// Seconds between position ticks, which refresh the bar and let the preview rules act.
constexpr double position_period = 0.1;
// Seconds between checks for an active call.
constexpr double call_period = 0.5;

// Clamps anything below one to zero, so the unset value -1 reads as the song's start.
std::int64_t at_least_zero(std::int64_t position) { return position < 1 ? 0 : position; }

}  // namespace

FormMain::FormMain(Properties& properties, SongOpener::Open open_song)
    : Form(nullptr, &properties, u"FormMain", nullptr),
      skin_(properties),
      panels_(*this),
      soft_keys_(*this),
      position_timer_(make<WindowTicker>([this] { on_position_tick(); })),
      call_timer_(make<WindowTicker>([this] { on_call_tick(); })),
      start_delay_(make<WindowTicker>([this] { on_start_delay(); })),
      open_request_(*this),
      opener_([this](const WString& path, std::unique_ptr<MediaFile> song,
                     OpenFailure failure) { song_opened(path, std::move(song), failure); },
              std::move(open_song)) {
  add_main_menu(*this);
  // These two tickers run for the form's whole life. start_delay_ is armed only when a song opens
  // or when playback starts over.
  position_timer_.start(position_period);
  call_timer_.start(call_period);
  // Scripts wait on what is heard, not on the time that passed.
  set_song_position_query([this]() -> std::optional<double> {
    if (!preview_.is_open()) return std::nullopt;
    // Converts the audible position, clamped at zero, to seconds with the source's own clock.
    return SourceClock(preview_.source()->reader()).seconds(at_least_zero(audible_position()));
  });
  // The form counts as settled when another modal form is in front of it, or when the slip guard
  // no longer holds.
  set_settled_query(
      [this] { return Form::current_modal() != this || !slip_guard_.holds(std::chrono::steady_clock::now()); });
}

FormMain::~FormMain() {
  // Both queries capture this, so they are cleared before the form goes; the preview is stopped
  // last.
  set_settled_query({});
  set_song_position_query({});
  stop_preview();
}

// ---- panels and the preview ----------------------------------------------------------

void FormMain::show_panel(MainPanel panel) {
  // Only a real change of panel restarts the slip guard, which is given the platform's
  // double-click time.
  if (!panels_.is_shown(panel))
    slip_guard_.panel_changed(std::chrono::steady_clock::now(), platform::double_click_time());
  soft_keys_.show_for(panel);
  if (panels_.show(panel)) panels_.browser().refresh();
  panels_.bar().zoom(std::nullopt);  // each fine-tuning panel starts with its border at the centre
  zoom_bar();
  // "Play it" plays at the level the ring tone will have: measured from now on.
  if (panel == MainPanel::save) {
    play_it_level_.prepare(selected_path(), fragment_.left, fragment_.right, save_options_.options());
  }
}

bool FormMain::start_preview(WStringView path, std::int64_t position, const std::optional<FragmentShape>& shape) {
  // A pending delayed start is cancelled first, so it cannot later restart playback over this one.
  start_delay_.stop();
  get_log() << "FormMain::start_preview position=" << position << " path=" << path << "\n";
  if (!preview_.start(path, position, shape)) {
    // On failure the preview is stopped and Play is unchecked, so the button does not show
    // playback that is not running.
    stop_preview();
    return false;
  }
  panels_.play().set_checked(true);
  return true;
}

void FormMain::stop_preview() {
  start_delay_.stop();
  preview_.stop();
  panels_.play().set_checked(false);
}

void FormMain::seek_preview(std::int64_t position) { preview_.seek(position); }

std::int64_t FormMain::audible_position() { return preview_.audible_position(); }

bool FormMain::fragment_is_valid() { return preview_.is_open() && fragment_.is_valid(clock()); }

void FormMain::arm_start_delay() { start_delay_.start(start_delay); }

void FormMain::log_fragment(const char* what) const {
  get_log() << "FormMain::" << what << " left=" << fragment_.left << " right=" << fragment_.right << "\n";
}

// ---- commands ----------------------------------------------------------------------

int FormMain::on_command(Control*, WStringView command) {
  get_log() << "FormMain::on_command " << command << "\n";
  std::optional<RefusedLanguage> refused_language;
  // A language command is handled entirely by switch_language. If that refuses the language,
  // refused_language is set and the reason is explained in a box.
  if (switch_language(skin_, product_display_name, command, &refused_language)) return 0;
  if (refused_language) {
    platform::message_box(window(), refused_language_text(skin_, *refused_language, false),
                          skin_.translate(u"skin_ProgramName", u"Cadenzo"),
                          platform::message_box_style::icon_exclamation);
    return 0;
  }
  // Save-option commands are stored through save_settings_ when it is set. If the save panel is
  // showing, the Play it level is measured again, because the options change it.
  if (save_options_.take_command(command)) {
    if (save_settings_) save_settings_();
    if (panels_.is_shown(MainPanel::save)) {
      play_it_level_.prepare(selected_path(), fragment_.left, fragment_.right, save_options_.options());
    }
    return 0;
  }
  if (command == u"Select") {
    select_entry();
  } else if (command == u"Cancel") {
    cancel();
  } else if (command == u"Start") {
    panels_.start().click_at_centre();
  } else if (command == u"Finish") {
    panels_.finish().click_at_centre();
  } else if (command == u"Assign") {
    assign();
  } else if (command == u"PickUp") {
    if (!panels_.browser().at_top()) open_folder(panels_.browser().item(0).path);
  } else if (command == u"PickFolder") {
    open_folder(panels_.browser().selected_path());
  } else if (command == u"Help") {
    show_help();
  } else if (command == u"About") {
    show_about();
  } else if (command == u"Exit") {
    close();
  } else if (command == u"Confirm") {
    confirm();
  } else if (command == u"#ScreenResolution#") {
    change_screen();
  }
  return 0;
}

void FormMain::select_entry() {
  // One song at a time: a second Select while the first opens would start two.
  if (opener_.busy()) return;
  scan_.reset();  // the last song's waveform is of no more use
  FileBrowser& browser = panels_.browser();
  const BrowserItem item = browser.selected_item();
  // The up entry goes through the PickUp command, so both routes share its at-top check.
  if (item.kind == BrowserKind::up) {
    on_command(nullptr, u"PickUp");
    return;
  }
  const files::FileInfo info = files::file_info(item.path);
  // A file removed since the list was read is not opened; the refresh drops it from the list.
  if (!info.exists()) {
    browser.refresh();
    return;
  }
  if (info.is_folder()) {
    open_folder(item.path);
    return;
  }
  // Resets the start to -1, which at_least_zero and fragment_seconds both treat as 0.
  fragment_.left = -1;
  opener_.open(item.path);
}

void FormMain::song_opened(const WString& path, std::unique_ptr<MediaFile> song, OpenFailure failure) {
  // A song that open_request_ asked for is taken there and goes no further here.
  if (open_request_.take_opened(path, song, failure)) return;
  if (report_unplayable(path, song.get(), failure)) return;
  start_song(path, std::move(song));
}

bool FormMain::report_unplayable(const WString& path, MediaFile* song, OpenFailure failure) {
  // A file of a kind the program knows whose header or contents cannot be right.
  if (!song && failure == OpenFailure::damaged) {
    get_log() << "FormMain::report_unplayable Damaged_file path=" << path << "\n";
    platform::message_box(window(), skin_.translate(u"Damaged_file", u"Damaged_file"),
                          skin_.translate(u"skin_ProgramName", u"Cadenzo"),
                          platform::message_box_style::icon_exclamation);
    return true;
  }
  // A file a reader takes that holds no sound (empty, or a header alone) has nothing to cut.
  if (!song || song->reader().sample_count() <= 0) {
    // This branch also catches a missing song with any failure other than damaged.
    get_log() << "FormMain::report_unplayable Invalid_media_type path=" << path << "\n";
    platform::message_box(window(), skin_.translate(u"Invalid_media_type", u"Invalid_media_type"),
                          skin_.translate(u"skin_ProgramName", u"Cadenzo"),
                          platform::message_box_style::icon_exclamation);
    return true;
  }
  return false;
}

void FormMain::start_song(const WString& path, std::unique_ptr<MediaFile> song) {
  // The list may have moved while the song opened: the song chosen is the one heard.
  if (selected_path() != path) select_path(path);
  preview_.set_fade(0, 0, true);
  song_ = std::move(song);
  typed_.reset();
  // The end border starts at the song's full length until an end is caught.
  fragment_.right = song_->reader().length();
  panels_.show_song(files::file_part(path));
  panels_.show_heard(0, clock().duration());
  start_waveform(path);
  panels_.bar().set_fractions(0, 0);
  show_panel(MainPanel::listen_start);
  // Playback begins only when start_delay_ fires, in on_start_delay.
  arm_start_delay();
}

void FormMain::open_song(const WString& path) { opener_.open(path); }

void FormMain::adopt_song(const WString& path, std::unique_ptr<MediaFile> song, OpenFailure failure) {
  if (report_unplayable(path, song.get(), failure)) return;
  // A marked fragment is kept unless the user agrees to lose it; otherwise the song from outside
  // is dropped.
  if (!may_discard_fragment()) {
    get_log() << "FormMain::adopt_song kept the fragment, not opened path=" << path << "\n";
    return;
  }
  stop_preview();
  show_panel(MainPanel::file);
  // The folder and selection are noted first, so they can be restored if the song is missing from
  // its own folder's list.
  const WString folder = current_folder();
  const WString selected = selected_path();
  open_folder(files::parent(path));
  select_path(path);
  if (selected_path() != path) {
    // Gone from the list since it was opened: the list goes back to what it showed.
    get_log() << "FormMain::adopt_song not listed path=" << path << "\n";
    open_folder(folder);
    select_path(selected);
    platform::message_box(window(), skin_.translate(u"Invalid_media_type", u"Invalid_media_type"),
                          skin_.translate(u"skin_ProgramName", u"Cadenzo"),
                          platform::message_box_style::icon_exclamation);
    return;
  }
  scan_.reset();
  fragment_.left = -1;
  start_song(path, std::move(song));
}

bool FormMain::ask_discard_fragment() {
  return ask_yes_no(this, skin_, skin_.translate(u"Discard_fragment", u"Discard_fragment"));
}

bool FormMain::may_discard_fragment() {
  // A fragment counts as marked while the save panel or a fine-tuning panel is shown.
  const bool marked = panels_.is_shown(MainPanel::save) || panels_.fine_tuning();
  return !marked || ask_discard_fragment();
}

void FormMain::report_too_short() {
  get_log() << "FormMain::report_too_short\n";
  show_report(this, skin_, skin_.translate(u"Too_short_fragment", u"Too_short_fragment"));
}

void FormMain::cancel() {
  // Leaving the save panel asks first; answering No keeps everything as it is.
  if (panels_.is_shown(MainPanel::save) && !ask_discard_fragment()) return;
  stop_preview();
  // From a fine-tuning panel, Cancel returns to the save panel; from anywhere else it returns to
  // the file list.
  show_panel(panels_.fine_tuning() ? MainPanel::save : MainPanel::file);
}

void FormMain::confirm() {
  if (panels_.is_shown(MainPanel::exact_start)) {
    // With nothing open, playback opens at the left border first, so there is a stream to seek in.
    if (!preview_.is_open()) start_preview(selected_path(), fragment_.left);
    if (preview_.is_open()) {
      // The end's loop: from a loop's length before the right border.
      const std::int64_t loop = fragment_.end_loop_start(clock());
      // A stream that has played out is reopened at the loop start instead of being sought.
      if (preview_.is_finished()) {
        start_preview(selected_path(), loop);
      } else {
        seek_preview(loop);
      }
    }
    preview_.set_fade(0, fade, true);
    show_panel(MainPanel::exact_finish);
  } else if (panels_.is_shown(MainPanel::exact_finish)) {
    stop_preview();
    show_panel(MainPanel::save);
  }
}

void FormMain::assign() {
  // An empty path means nothing was saved, so the form stays on the save panel instead of closing.
  if (save_ringtone(true).empty()) {
    show_panel(MainPanel::save);
    return;
  }
  close();
}

WString FormMain::save_ringtone(bool assign) {
  // The hold on open_request_ lasts until this function returns.
  const OpenRequest::Hold songs_from_outside_wait(open_request_);
  stop_preview();
  log_fragment("save_ringtone");
  return cadenzo::save_ringtone(
      *this, skin_, {selected_path(), fragment_.left, fragment_.right, assign, typed_, save_options_.options()});
}

void FormMain::show_help() {
  // The help file's name comes from the language and is resolved under the program's folder.
  const WString help = u"%app_path%/" + skin_.translate(u"Help_link", u"Help_link");
  if (files::execute_file(help, u"")) return;
  // No desktop opener: the user can still open the file by hand.
  get_log() << "ERROR: FormMain::show_help not opened path=" << help << "\n";
  platform::message_box(
      window(), skin_.translate(u"Help_not_opened", u"Help_not_opened") + u"\n" + files::display_path(help),
      skin_.translate(u"skin_ProgramName", u"Cadenzo"), platform::message_box_style::icon_exclamation);
}

void FormMain::show_about() {
  cadenzo::show_about(*this, skin_, dialog_skin_);
  if (save_settings_) save_settings_();
}

void FormMain::change_screen() {
  const platform::Size screen = screen_info().size();
  // A skin without forms for the new screen would end the program on its first look-up:
  // the forms keep the layout they have instead.
  if (!skin_.check_version(u"", screen)) {
    get_log() << "ERROR: FormMain::change_screen the skin has no forms for " << std::int64_t{screen.width} << "x"
              << std::int64_t{screen.height} << "\n";
    return;
  }
  skin_.reload_skin(default_skin_path, screen, {0, 0});
  // The dialog skin is reloaded only when it is loaded and also has forms for the new screen.
  if (dialog_skin_ && dialog_skin_->check_version(u"", screen)) {
    dialog_skin_->reload_skin(dialog_skin_path, screen, {0, 0});
  }
}

int FormMain::on_fill_menu(Control* sender, MenuItem& menu) {
  if (sender == &soft_keys_.save_menu()) {
    save_options_.fill(skin_, menu);
    return 0;
  }
  if (sender != &soft_keys_.menu()) return 0;
  fill_language_menu(skin_, menu);
  // A separator ends the language entries before Help, About and Exit.
  if (!menu.children.empty()) menu.children.back().separator_after = true;
  const auto append = [&](WStringView command, WString text) {
    MenuItem item;
    item.id = command;
    item.text = std::move(text);
    menu.children.push_back(std::move(item));
  };
  append(u"Help", skin_.translate(u"Help", u"Help"));
  append(u"About", skin_.translate(u"About", u"About"));
  append(u"Exit", skin_.translate(u"Exit", u"Exit"));
  return 0;
}

// ---- clicks --------------------------------------------------------------------------

bool FormMain::is_slip(const Control* sender, const char* what) const {
  const auto now = std::chrono::steady_clock::now();
  // During a tap, the guard judges by the tapped control's rectangle. For keys and commands it
  // only asks whether it still holds after a panel change.
  const bool slip = tapping_ && sender ? slip_guard_.ignores_tap(now, sender->rect()) : slip_guard_.holds(now);
  if (slip) get_log() << "FormMain::slip_guard ignored " << what << "\n";
  return slip;
}

void FormMain::on_pointer_move(platform::Point point) {
  slip_guard_.pointer_at(point);
  Form::on_pointer_move(point);
}

void FormMain::on_left_down(platform::Point point, bool double_click) {
  slip_guard_.pointer_at(point);
  Form::on_left_down(point, double_click);
}

void FormMain::on_left_up(platform::Point point, bool double_click) {
  // tapping_ is true only while the base form handles a pointer release. The previous value is
  // restored afterwards, so nested releases keep it.
  const bool outer = std::exchange(tapping_, true);
  Form::on_left_up(point, double_click);
  tapping_ = outer;
}

int FormMain::on_action(Control* sender, platform::Point) {
  // The buttons of consecutive panels stand at one place: the second click of a double
  // click meant for one of them must not press the next.
  if (is_slip(sender, "a click")) return 0;
  if (sender == &panels_.start()) {
    catch_start();
  } else if (sender == &panels_.finish()) {
    catch_finish();
  } else if (sender == &panels_.play()) {
    toggle_play();
  } else if (sender == &panels_.exact()) {
    preview_.set_fade(fade, preview_loop, false);
    start_preview(selected_path(), fragment_.left);
    show_panel(MainPanel::exact_start);
  } else if (sender == &panels_.times()) {
    set_times();
  } else if (sender == &panels_.save()) {
    // Save writes the file without assigning it and stays on the save panel whatever the result.
    save_ringtone(false);
    show_panel(MainPanel::save);
  } else if (sender == &panels_.assign()) {
    on_command(sender, u"Assign");
  } else if (sender == &panels_.exit()) {
    on_command(sender, u"Exit");
  } else if (sender == &panels_.exact_start().confirm() || sender == &panels_.exact_finish().confirm()) {
    on_command(sender, u"Confirm");
  } else {
    // Anything else is either a step button or is ignored by fine_tune.
    fine_tune(sender);
  }
  return 0;
}

void FormMain::catch_start() {
  // The start is where the sound is heard now, not where the reader has got to.
  fragment_.left = at_least_zero(audible_position());
  // A Start pressed before playback began opens the song from its start.
  if (!preview_.is_open()) start_preview(selected_path(), 0);
  log_fragment("catch_start");
  if (!fragment_is_valid()) {
    // Too near the song's end for any ringtone.
    report_too_short();
    on_command(nullptr, u"Cancel");
    return;
  }
  show_panel(MainPanel::listen_finish);
}

void FormMain::catch_finish() {
  fragment_.right = at_least_zero(audible_position());
  log_fragment("catch_finish");
  if (!fragment_is_valid()) {
    // The start stays and the song plays on: the user catches the end again.
    fragment_.right = song_ ? song_->reader().length() : fragment_.right;
    report_too_short();
    return;
  }
  fragment_changed();
  stop_preview();
  show_panel(MainPanel::save);
  // A new fragment: Enter must not repeat what the last one was given.
  panels_.focus_first(MainPanel::save);
}

void FormMain::toggle_play() {
  if (!panels_.play().is_checked()) {
    stop_preview();
    return;
  }
  preview_.set_fade(0, 0, true);
  const WString path = selected_path();
  // Plays from the fragment's start, shaped by play_it_level_ for the current save options.
  start_preview(path, fragment_.left,
                play_it_level_.shape(path, fragment_.left, fragment_.right, save_options_.options()));
}

void FormMain::fine_tune(Control* button) {
  // Steps need an open preview, because its clock converts them into units.
  if (!preview_.is_open()) return;
  const SourceClock clock = this->clock();
  if (button == &panels_.exact_start().earlier()) {
    fragment_.move_left_earlier(clock);
  } else if (button == &panels_.exact_start().later()) {
    fragment_.move_left_later(clock);
  } else if (button == &panels_.exact_finish().earlier()) {
    fragment_.move_right_earlier(clock);
  } else if (button == &panels_.exact_finish().later()) {
    fragment_.move_right_later(clock);
  } else {
    return;
  }
  fragment_changed();
  zoom_bar();
  log_fragment("fine_tune");
  // The time of the last step lets replay_after_steps wait until stepping pauses before it
  // replays.
  last_step_ = std::chrono::steady_clock::now();
}

void FormMain::start_waveform(const WString& path) {
  scan_.reset();
  MediaReader& reader = song_->reader();
  // Kept at least 1, so a zero sample rate cannot cause a division by zero.
  const int rate = std::max(reader.sample_rate(), 1);
  const double seconds = static_cast<double>(reader.sample_count()) / rate;
  // A bar without a waveform only learns the song's length; no scan is started.
  if (!panels_.bar().shows_waveform()) {
    panels_.bar().set_song(seconds, nullptr);
    return;
  }
  const PeakCache cache(platform::cache_folder());
  const std::string host_song = to_host_path(path);
  // A cached waveform for this song and slot rate is used as it is, with no scan.
  if (auto kept = cache.load(host_song, seconds, waveform_slots_per_second)) {
    panels_.bar().set_song(seconds, std::move(kept));
    return;
  }
  auto track = std::make_shared<PeakTrack>(seconds, waveform_slots_per_second);
  // The bar is given the same track that the scan writes into.
  panels_.bar().set_song(seconds, track);
  // Kept for the next time once the whole song is known (on the scan's thread).
  auto keep = [cache, host_song, track = std::weak_ptr<PeakTrack>(track)] {
    if (auto whole = track.lock()) cache.store(host_song, *whole);
  };
  scan_ = std::make_unique<WaveformScan>(path, std::move(track), reader.sample_count(), rate, std::move(keep));
}

void FormMain::zoom_bar() {
  PositionBar& bar = panels_.bar();
  if (!panels_.fine_tuning() || !song_) {
    bar.zoom(std::nullopt);
    return;
  }
  const TimeSpan times = fragment_seconds();
  const double border = panels_.is_shown(MainPanel::exact_start) ? times.from : times.to;
  // The border starts at the centre and moves within the view as it is tuned; the view
  // follows only when the border comes near its edge.
  if (bar.zoomed()) {
    const double span = bar.view_to() - bar.view_from();
    // Example: with a view from 0 to 8 s, the view stays while the border lies strictly between 1
    // and 7 s. At 7 s or beyond, it re-centres on the border.
    if (border > bar.view_from() + span / 8 && border < bar.view_to() - span / 8) return;
  }
  bar.zoom(border);
}

void FormMain::fragment_changed() {
  typed_.reset();
  panels_.show_fragment(fragment_seconds());
}

TimeSpan FormMain::fragment_seconds() const {
  // Times typed in FormTimes are shown exactly as accepted until a border moves again and
  // fragment_changed drops them.
  if (typed_) return *typed_;
  const SourceClock clock = this->clock();
  // A left border of -1 shows as 0 s.
  return {clock.seconds(std::max<std::int64_t>(fragment_.left, 0)), clock.seconds(fragment_.right)};
}

void FormMain::set_times() {
  if (!song_) return;
  stop_preview();
  const auto typed = ask_fragment_times(this, skin_, fragment_seconds(), clock().duration());
  if (!typed) return;
  const SourceClock clock = this->clock();
  fragment_.left = clock.units(typed->from);
  fragment_.right = clock.units(typed->to);
  typed_ = typed;
  panels_.show_fragment(*typed_);
  get_log() << "FormMain::set_times from=" << typed_->from << " to=" << typed_->to << "\n";
  log_fragment("set_times");
}

int FormMain::on_position_request(Control* sender, double fraction) {
  if (sender != &panels_.bar() || !preview_.is_open()) return 0;
  const SourceClock clock = this->clock();
  // A seek never lands before the left border. With the left at 10 s and a request for 4 s, it
  // seeks to 10 s. An unset left of -1 lets any position through.
  seek_preview(std::max(fragment_.left, clock.units(fraction * clock.duration())));
  return 0;
}

// ---- timers --------------------------------------------------------------------------

void FormMain::replay_after_steps() {
  // Acts only after a step. last_step_ is cleared once the rules give an answer, so each burst of
  // steps replays at most once.
  if (!last_step_) return;
  const std::chrono::duration<double> since_step = std::chrono::steady_clock::now() - *last_step_;
  const auto replay = preview_rules_.after_steps(preview_state(), since_step.count());
  if (!replay) return;
  last_step_.reset();
  if (replay->action == PreviewDecision::Action::carry_on) return;
  get_log() << "FormMain::replay_after_steps position=" << replay->at << "\n";
  if (replay->action == PreviewDecision::Action::reopen) {
    start_preview(selected_path(), replay->at);
  } else {
    seek_preview(replay->at);
  }
  // In both cases the fade clock restarts with the replayed sound.
  preview_.restart_fade_clock();
}

void FormMain::on_position_tick() {
  panels_.bar().refresh_waveform();
  replay_after_steps();
  if (!preview_.is_open()) return;
  // The desktop keeps the screen awake for the whole session (the device's idle timer
  // reset has nothing more to do here).
  follow_preview();
  // follow_preview may stop the preview, so it is checked again before the bar is updated.
  if (preview_.is_open()) update_bar();
}

PreviewState FormMain::preview_state() {
  PreviewState state;
  state.panel = panels_.shown();
  state.open = preview_.is_open();
  // A closed preview reports only the panel; the other fields keep their defaults.
  if (!state.open) return state;
  state.finished = preview_.is_finished();
  state.read_to = preview_.source()->reader().position();
  state.left = fragment_.left;
  state.right = fragment_.right;
  state.end_loop_start = fragment_.end_loop_start(clock());
  state.fade_clock = preview_.fade_clock_seconds();
  return state;
}

void FormMain::follow_preview() {
  const PreviewDecision decision = preview_rules_.follow(preview_state());
  switch (decision.action) {
    case PreviewDecision::Action::carry_on: break;
    case PreviewDecision::Action::stop:
      // When the rules name a panel, it is shown before playback stops.
      if (decision.show) show_panel(*decision.show);
      stop_preview();
      break;
    case PreviewDecision::Action::play_out: preview_.let_play_out(); break;
    case PreviewDecision::Action::seek:
      seek_preview(decision.at);
      preview_.restart_fade_clock();
      break;
    case PreviewDecision::Action::reopen:
      preview_.restart_fade_clock();
      start_preview(selected_path(), decision.at);
      break;
  }
}

void FormMain::update_bar() {
  const SourceClock clock = this->clock();
  const double length = clock.duration();
  // A zero length gives a fraction of 0 instead of dividing by zero.
  auto fraction = [&](std::int64_t position) { return length > 0 ? clock.seconds(position) / length : 0.0; };
  if (panels_.fine_tuning()) {
    // While fine-tuning, the bar marks the two borders.
    panels_.bar().set_fractions(fraction(fragment_.left), fraction(fragment_.right));
    return;
  }
  const std::int64_t heard = audible_position();
  // Elsewhere, the bar runs from the caught start (or from what is heard, if no start is caught)
  // to what is heard.
  panels_.bar().set_fractions(fraction(fragment_.has_left() ? fragment_.left : heard), fraction(heard));
  if (panels_.listening()) panels_.show_heard(clock.seconds(heard), length);
}

void FormMain::on_call_tick() {
  // Only an open preview during a call matters here.
  if (!preview_.is_open() || !is_call_active()) return;
  get_log() << "do_cancel\n";
  // Outside the file and save panels, a call acts as Cancel. On the save panel it stops playback
  // if Play is on.
  if (!panels_.is_shown(MainPanel::file) && !panels_.is_shown(MainPanel::save)) on_command(nullptr, u"Cancel");
  if (panels_.is_shown(MainPanel::save) && panels_.play().is_checked()) stop_preview();
}

void FormMain::on_start_delay() {
  // The ticker stops on its first tick, so it fires once.
  start_delay_.stop();
  // If the song cannot play, the user is taken back to the file list.
  if (!start_preview(selected_path(), 0)) show_panel(MainPanel::file);
}

// ---- keys ----------------------------------------------------------------------------

bool FormMain::on_key_down(Key key) {
  get_log() << "FormMain::on_keydown " << key << "\n";
  // An Enter that comes too soon after a panel change is eaten before any control sees it.
  if (key == Key::enter && is_slip(nullptr, "Enter")) return true;
  if (Form::on_key_down(key)) return true;
  // Of the keys the controls left alone, Left and Right seek while a listening panel is playing.
  if ((key == Key::left || key == Key::right) && panels_.listening() && preview_.is_open()) return seek_by_keys(key);
  if (key == Key::right && panels_.is_shown(MainPanel::listen_start)) {
    if (start_preview(selected_path(), 0)) {
      const SourceClock clock = this->clock();
      // Before a start is caught, Right opens playback and jumps to the song's length divided by
      // seek_fraction.
      seek_preview(clock.units(clock.duration() / seek_fraction));
    } else {
      show_panel(MainPanel::file);
    }
    return true;
  }
  if (key == Key::esc && !panels_.is_shown(MainPanel::file)) {
    on_command(nullptr, u"Cancel");
    return true;
  }
  return false;
}

bool FormMain::seek_by_keys(Key key) {
  const SourceClock clock = this->clock();
  // From what is heard: the reader runs a second or more ahead, filling the device's
  // buffers, and a step counted from there would skip sound the user never heard.
  const double heard = clock.seconds(at_least_zero(audible_position()));
  const std::optional<double> left =
      fragment_.has_left() ? std::optional<double>(clock.seconds(fragment_.left)) : std::nullopt;
  const KeySeek seek = preview_rules_.seek_by_key(key, heard, clock.duration(), left);
  // The rules may ask to start over: playback stops and the delayed start is armed again.
  if (seek.start_over) {
    stop_preview();
    arm_start_delay();
    return true;
  }
  seek_preview(clock.units(seek.to));
  return true;
}

void FormMain::on_instance_command(WStringView text) {
  get_log() << "FormMain::on_instance_command " << text << "\n";
  Form::on_instance_command(text);
  // A dialog the user is in stays in front of the form it belongs to.
  if (Form* dialog = Form::current_modal(); dialog && dialog != this) platform::set_foreground_window(dialog->window());
  // The text is handed to open_request_ last, after the base form and the dialog check.
  open_request_.take_command_line(text);
}

// ---- the browser, for the settings ---------------------------------------------------

void FormMain::open_folder(WStringView folder) {
  FileBrowser& browser = panels_.browser();
  // The folder being left is remembered, so that after going up it can be selected in the new
  // list.
  const WString left_behind = BrowserListing::normalised_folder(browser.current_folder());
  browser.set_folder(folder);
  browser.select_path(left_behind);
}

void FormMain::select_path(WStringView path) { panels_.browser().select_path(path); }

WString FormMain::current_folder() const { return panels_.browser().current_folder(); }

WString FormMain::selected_path() const { return panels_.browser().selected_path(); }

}  // namespace cadenzo
