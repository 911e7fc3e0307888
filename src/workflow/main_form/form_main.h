#pragma once
// FormMain: the program's one top-level form and its whole workflow. The user picks a
// file in the browser, hears it (after a second's pause), catches the start and the
// end of a fragment while it plays, fine-tunes either border while the part around it
// repeats, and saves the fragment or makes it the ring tone. One panel shows at a
// time (MainPanels); the form turns taps, keys, soft keys and menu commands into
// named commands ("Select", "Cancel", "Start", ...) and reacts to them by name.
// Three window timers drive it: the position (0.1 s) follows the preview, the call
// watch (0.5 s) stops it for a phone call, the start delay (1 s) starts it.
// UI thread; the preview's player pulls on a thread of its own.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "audio/peaks/waveform_scan.h"
#include "skin/form.h"
#include "workflow/browser/browser_settings.h"
#include "workflow/forms/skin_files.h"
#include "workflow/main_form/fragment.h"
#include "workflow/main_form/main_panels.h"
#include "workflow/main_form/main_soft_keys.h"
#include "workflow/main_form/open_request.h"
#include "workflow/main_form/play_it_level.h"
#include "workflow/main_form/preview.h"
#include "workflow/main_form/preview_rules.h"
#include "workflow/main_form/save_options_menu.h"
#include "workflow/main_form/slip_guard.h"
#include "workflow/main_form/song_opener.h"

namespace cadenzo {

class WindowTicker;

inline constexpr WStringView product_display_name = u"XAMO Cadenzo";

class FormMain : public Form, public BrowserSettings {
 public:
  // `open_song` opens a chosen song on the opening thread (how the program always does
  // unless a test says).
  explicit FormMain(Properties& properties, SongOpener::Open open_song = {});
  // Stops the preview before anything else goes.
  ~FormMain() override;

  // The named commands.
  int on_command(Control* sender, WStringView command) override;
  // Clicks of the buttons and the check box.
  int on_action(Control* sender, platform::Point where) override;
  // The position bar, tapped or dragged.
  int on_position_request(Control* sender, double fraction) override;
  // The file panel's "Menu": the languages, then Help, About and Exit; the save
  // panel's: the ring tone's format, level and fades.
  int on_fill_menu(Control* sender, MenuItem& menu) override;
  bool on_key_down(Key key) override;
  // The pointer, followed for the slip guard.
  void on_pointer_move(platform::Point point) override;
  void on_left_down(platform::Point point, bool double_click) override;
  void on_left_up(platform::Point point, bool double_click) override;
  // Another copy's command line: logged; the form comes to the front and opens the
  // song the line names, if any.
  void on_instance_command(WStringView text) override;

  void show_panel(MainPanel panel);
  bool start_preview(WStringView path, std::int64_t position, const std::optional<FragmentShape>& shape = std::nullopt);
  void stop_preview();
  void seek_preview(std::int64_t position);
  std::int64_t audible_position();
  bool fragment_is_valid();
  // The MP3 written (and, with `assign`, made the ring tone), or empty.
  WString save_ringtone(bool assign);

  // What writes the settings file; About saves the settings through it.
  void set_settings_saver(std::function<void()> saver) { save_settings_ = std::move(saver); }

  // BrowserSettings: the browser's folder and selection, for the settings file.
  void open_folder(WStringView folder) override;
  void select_path(WStringView path) override;
  WString current_folder() const override;
  WString selected_path() const override;

  // How ring tones are made (format, level, fades), for the settings file.
  const conversion::RingtoneOptions& ringtone_options() const { return save_options_.options(); }
  void set_ringtone_options(const conversion::RingtoneOptions& options) { save_options_.set_options(options); }

  // Songs opened from outside: the command line, a second copy, a drop.
  OpenRequest& open_request() { return open_request_; }
  // A chosen song is still being opened.
  bool opening_song() const { return opener_.busy(); }
  // Opens a song handed over from outside; the result goes to the open request.
  void open_song(const WString& path);
  // A song handed over has opened (`song` null when it cannot be played): reported, or
  // made the song being cut once a marked fragment may go.
  void adopt_song(const WString& path, std::unique_ptr<MediaFile> song, OpenFailure failure);
  // True when no fragment is marked, or the user agrees to discard it (No has the focus).
  bool may_discard_fragment();

  const MainPanels& panels() const { return panels_; }
  const Fragment& fragment() const { return fragment_; }
  Preview& preview() { return preview_; }

 private:
  void select_entry();
  // The chosen song has opened (or no reader took it): on to the listening panel.
  void song_opened(const WString& path, std::unique_ptr<MediaFile> song, OpenFailure failure);
  // A song that cannot be cut is reported: true when it was.
  bool report_unplayable(const WString& path, MediaFile* song, OpenFailure failure);
  // The opened song becomes the one being cut: the listening panel starts.
  void start_song(const WString& path, std::unique_ptr<MediaFile> song);
  bool ask_discard_fragment();
  void cancel();
  void confirm();
  void assign();
  void show_help();
  void show_about();
  void change_screen();
  void catch_start();
  void catch_finish();
  void toggle_play();
  void fine_tune(Control* button);
  // A fragment that cannot be longer than the shortest one is explained.
  void report_too_short();
  // A click of `sender` (or Enter, without one) is the rest of a slip: logged.
  bool is_slip(const Control* sender, const char* what) const;
  // Once the steps have stopped for a moment, the loop starts again from the moved
  // border, so it is heard at once rather than when the loop next comes round.
  void replay_after_steps();
  void on_position_tick();
  // The panel's loop: what PreviewRules asks of the open preview on each tick.
  void follow_preview();
  // The preview as PreviewRules reads it.
  PreviewState preview_state();
  void update_bar();
  void on_call_tick();
  void on_start_delay();
  void arm_start_delay();
  bool seek_by_keys(Key key);
  // The clock of the chosen song (of the open preview when no song was chosen here):
  // only while one of them is open.
  SourceClock clock() const { return SourceClock((song_ ? song_.get() : preview_.source())->reader()); }
  // The borders changed: the labels follow, and typed times give way to caught ones.
  void fragment_changed();
  // The borders as times: typed ones as typed, others through the song's clock.
  TimeSpan fragment_seconds() const;
  void set_times();
  // The waveform of the chosen song, from its scan; and the bar's view for the panel.
  void start_waveform(const WString& path);
  void zoom_bar();
  void log_fragment(const char* what) const;

  Properties& skin_;
  MainPanels panels_;
  MainSoftKeys soft_keys_;
  WindowTicker& position_timer_;
  WindowTicker& call_timer_;
  WindowTicker& start_delay_;
  Preview preview_;
  PreviewRules preview_rules_;
  Fragment fragment_;
  std::unique_ptr<MediaFile> song_;     // the chosen song, for its clock and length
  std::unique_ptr<WaveformScan> scan_;  // fills the position bar's waveform
  std::optional<TimeSpan> typed_;       // borders typed to the millisecond, while they stand
  std::optional<std::chrono::steady_clock::time_point> last_step_;
  SlipGuard slip_guard_;
  bool tapping_ = false;  // a tap on the form is being handled: its clicks come from the pointer
  std::unique_ptr<Properties> dialog_skin_;
  std::function<void()> save_settings_;
  OpenRequest open_request_;
  SongOpener opener_;
  SaveOptionsMenu save_options_;
  PlayItLevel play_it_level_;
};

}  // namespace cadenzo
