#pragma once
// The panels of the main form and the controls in them, by their skin names: the file
// panel with the browser, a listening panel for each border ("panelOneButton" built
// twice from one template, each with only its own button "btn" + S and hint "frm" +
// S), the save panel, a fine-tuning panel for each border, and the position bar over
// them. Exactly one panel shows at a time. The form owns the controls; UI thread only.
#include <array>
#include <memory>
#include <vector>

#include "controls/control_button.h"
#include "controls/control_check_box.h"
#include "controls/control_panel.h"
#include "workflow/browser/file_browser.h"
#include "workflow/main_form/fine_tuning_panel.h"
#include "workflow/main_form/fragment_times.h"
#include "workflow/main_form/main_panel.h"
#include "workflow/main_form/position_bar.h"

namespace cadenzo {

class MainPanels {
 public:
  explicit MainPanels(ControlContainer& form);

  // Shows `panel` alone and gives it the focus; the position bar shows with the
  // listening and fine-tuning panels and takes taps only on the listening ones.
  // Returns whether the file panel has just come back (its list wants refreshing).
  bool show(MainPanel panel);
  // The panel's first control takes the focus, whichever had it last.
  void focus_first(MainPanel panel);
  MainPanel shown() const { return shown_; }
  bool is_shown(MainPanel panel) const { return shown_ == panel; }
  bool listening() const { return shown_ == MainPanel::listen_start || shown_ == MainPanel::listen_finish; }
  bool fine_tuning() const { return shown_ == MainPanel::exact_start || shown_ == MainPanel::exact_finish; }

  ControlPanel& panel(MainPanel panel) const { return *panels_[static_cast<std::size_t>(panel)]; }
  FileBrowser& browser() const { return *browser_; }
  ControlButton& start() const { return *start_; }
  ControlButton& finish() const { return *finish_; }
  ControlCheckBox& play() const { return *play_; }
  ControlButton& exact() const { return *exact_; }
  ControlButton& times() const { return *times_; }
  ControlButton& save() const { return *save_; }
  ControlButton& assign() const { return *assign_; }
  ControlButton& exit() const { return *exit_; }
  FineTuningPanel& exact_start() const { return *exact_start_; }
  FineTuningPanel& exact_finish() const { return *exact_finish_; }
  PositionBar& bar() const { return *bar_; }

  // What the panels say in words: the song and the time heard while listening, the
  // fragment's borders on the save and fine-tuning panels.
  void show_song(WStringView name);
  void show_heard(double heard_seconds, double song_seconds);
  void show_fragment(TimeSpan times);

 private:
  ControlPanel& listening_panel(ControlContainer& form, WStringView border, ControlButton*& button);

  // Per listening panel: the song's name and the time heard.
  struct Listening {
    ControlLabel* song = nullptr;
    ControlLabel* heard = nullptr;
  };

  std::array<ControlPanel*, 6> panels_{};
  FileBrowser* browser_ = nullptr;
  ControlButton* start_ = nullptr;
  ControlButton* finish_ = nullptr;
  ControlCheckBox* play_ = nullptr;
  ControlButton* exact_ = nullptr;
  ControlButton* times_ = nullptr;
  ControlButton* save_ = nullptr;
  ControlButton* assign_ = nullptr;
  ControlButton* exit_ = nullptr;
  FineTuningPanel* exact_start_ = nullptr;
  FineTuningPanel* exact_finish_ = nullptr;
  PositionBar* bar_ = nullptr;
  std::array<Listening, 2> listening_{};
  std::vector<std::unique_ptr<FragmentTimes>> fragment_times_;
  MainPanel shown_ = MainPanel::file;
};

}  // namespace cadenzo
