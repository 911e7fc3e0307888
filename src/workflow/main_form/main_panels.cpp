#include "workflow/main_form/main_panels.h"

#include "controls/control_label.h"

namespace cadenzo {

MainPanels::MainPanels(ControlContainer& form) {
  auto& file = form.make<ControlPanel>(u"panelFile");
  browser_ = &file.inner().make<FileBrowser>();
  panels_[static_cast<std::size_t>(MainPanel::file)] = &file;
  panels_[static_cast<std::size_t>(MainPanel::listen_start)] = &listening_panel(form, u"Start", start_);
  panels_[static_cast<std::size_t>(MainPanel::listen_finish)] = &listening_panel(form, u"Finish", finish_);

  auto& save = form.make<ControlPanel>(u"panelSave");
  play_ = &save.inner().make<ControlCheckBox>(u"chkPlay");
  exact_ = &save.inner().make<ControlButton>(u"btnExact");
  save_ = &save.inner().make<ControlButton>(u"btnSave");
  assign_ = &save.inner().make<ControlButton>(u"btnAssign");
  exit_ = &save.inner().make<ControlButton>(u"btnExit");
  panels_[static_cast<std::size_t>(MainPanel::save)] = &save;

  exact_start_ = &form.make<FineTuningPanel>(u"Start");
  exact_finish_ = &form.make<FineTuningPanel>(u"Finish");
  panels_[static_cast<std::size_t>(MainPanel::exact_start)] = exact_start_;
  panels_[static_cast<std::size_t>(MainPanel::exact_finish)] = exact_finish_;

  bar_ = &form.make<PositionBar>(u"pbPosition");
  shown_ = MainPanel::save;  // so that showing the file panel counts as its return
  show(MainPanel::file);
}

ControlPanel& MainPanels::listening_panel(ControlContainer& form, WStringView border, ControlButton*& button) {
  auto& panel = form.make<ControlPanel>(u"panelOneButton");
  panel.inner().make<ControlLabel>(u"frm" + WString(border));
  button = &panel.inner().make<ControlButton>(u"btn" + WString(border));
  return panel;
}

bool MainPanels::show(MainPanel panel) {
  const bool file_returns = panel == MainPanel::file && shown_ != MainPanel::file;
  shown_ = panel;
  // Hide first, so the focus never rests on a panel that is going.
  for (ControlPanel* p : panels_) {
    if (p != &this->panel(panel)) p->set_visible(false);
  }
  this->panel(panel).set_visible(true);
  bar_->set_visible(listening() || fine_tuning());
  bar_->set_enabled(listening());
  this->panel(panel).take_focus();
  return file_returns;
}

}  // namespace cadenzo
