/*
 * Builds every panel of the main form from the skin, keeps pointers to their controls, and
 * switches between them. The constructor fills panels_ by MainPanel value, so each slot must match
 * its enum entry. show hides the others, places the position bar and moves the focus. The show_*
 * methods write the same text to each panel's copy of a label.
 */
#include "workflow/main_form/main_panels.h"

#include "base/time_text.h"
#include "controls/control_label.h"

namespace cadenzo {

MainPanels::MainPanels(ControlContainer& form) {
  auto& file = form.make<ControlPanel>(u"panelFile");
  browser_ = &file.inner().make<FileBrowser>();
  // All six slots are filled before show runs, since show calls set_visible on every one of them.
  panels_[static_cast<std::size_t>(MainPanel::file)] = &file;
  panels_[static_cast<std::size_t>(MainPanel::listen_start)] = &listening_panel(form, u"Start", start_);
  panels_[static_cast<std::size_t>(MainPanel::listen_finish)] = &listening_panel(form, u"Finish", finish_);
  // listen_start and listen_finish follow each other in the enum, so listening_[i] belongs to slot
  // listen_start + i.
  for (std::size_t i = 0; i < listening_.size(); ++i) {
    ControlContainer& inner = panels_[static_cast<std::size_t>(MainPanel::listen_start) + i]->inner();
    listening_[i] = {&inner.make<ControlLabel>(u"frmSong", ControlMode::optional),
                     &inner.make<ControlLabel>(u"frmTime", ControlMode::optional)};
  }

  auto& save = form.make<ControlPanel>(u"panelSave");
  play_ = &save.inner().make<ControlCheckBox>(u"chkPlay");
  exact_ = &save.inner().make<ControlButton>(u"btnExact");
  times_ = &save.inner().make<ControlButton>(u"btnTimes", ControlMode::optional);
  save_ = &save.inner().make<ControlButton>(u"btnSave");
  assign_ = &save.inner().make<ControlButton>(u"btnAssign");
  exit_ = &save.inner().make<ControlButton>(u"btnExit");
  panels_[static_cast<std::size_t>(MainPanel::save)] = &save;
  // The save panel's times come first; the two fine-tuning panels add theirs below, so
  // show_fragment updates three rows.
  fragment_times_.push_back(std::make_unique<FragmentTimes>(save.inner()));

  exact_start_ = &form.make<FineTuningPanel>(u"Start");
  exact_finish_ = &form.make<FineTuningPanel>(u"Finish");
  panels_[static_cast<std::size_t>(MainPanel::exact_start)] = exact_start_;
  panels_[static_cast<std::size_t>(MainPanel::exact_finish)] = exact_finish_;
  // These times go on each fine-tuning panel's confirm panel, not on the panel itself.
  for (FineTuningPanel* panel : {exact_start_, exact_finish_})
    fragment_times_.push_back(std::make_unique<FragmentTimes>(panel->confirm_panel().inner()));

  bar_ = &form.make<PositionBar>(u"pbPosition");
  shown_ = MainPanel::save;  // so that showing the file panel counts as its return
  show(MainPanel::file);
}

ControlPanel& MainPanels::listening_panel(ControlContainer& form, WStringView border, ControlButton*& button) {
  // Both borders are built from one template name; only the hint and button named after the border
  // differ, for example "frmStart" and "btnStart" for Start.
  auto& panel = form.make<ControlPanel>(u"panelOneButton");
  panel.inner().make<ControlLabel>(u"frm" + WString(border));
  // Writing through the reference fills start_ or finish_.
  button = &panel.inner().make<ControlButton>(u"btn" + WString(border));
  return panel;
}

void MainPanels::show_song(WStringView name) {
  for (const auto& panel : listening_) show_text(*panel.song, name);
}

void MainPanels::show_heard(double heard_seconds, double song_seconds) {
  // The text is built once and goes to both listening panels, though only one of them shows.
  const WString text = format_time(heard_seconds) + u" / " + format_time(song_seconds);
  for (const auto& panel : listening_) show_text(*panel.heard, text);
}

void MainPanels::show_fragment(TimeSpan times) {
  for (const auto& row : fragment_times_) row->show(times);
}

bool MainPanels::show(MainPanel panel) {
  // Save then file gives true; file then file gives false.
  const bool file_returns = panel == MainPanel::file && shown_ != MainPanel::file;
  shown_ = panel;
  // Hide first, so the focus never rests on a panel that is going.
  for (ControlPanel* p : panels_) {
    if (p != &this->panel(panel)) p->set_visible(false);
  }
  this->panel(panel).set_visible(true);
  // The bar shows on the listening and fine-tuning panels but takes taps only while listening.
  bar_->set_visible(listening() || fine_tuning());
  bar_->set_enabled(listening());
  // The focus is taken after visibility changes, once the panel is shown.
  this->panel(panel).take_focus();
  return file_returns;
}

void MainPanels::focus_first(MainPanel panel) {
  ControlContainer* inner = this->panel(panel).inner_container();
  // A panel without an inner container keeps its focus as it is.
  if (!inner) return;
  // Clearing the focus first makes move_focus start from the beginning, so the first control gets
  // it.
  inner->set_focus(nullptr);
  inner->move_focus(true);
}

}  // namespace cadenzo
