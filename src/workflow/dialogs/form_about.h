#pragma once
// FormAbout: the product's name and logo, from the dialog skin
// ("%app_path%/skins/settings/dialogs.skin"), which is loaded on first use for the
// current screen and kept by the caller for later uses.
#include <memory>

#include "controls/control_button.h"
#include "controls/control_label.h"
#include "workflow/forms/dialog_form.h"
#include "workflow/forms/skin_files.h"

namespace cadenzo {

inline constexpr WStringView product_text = u"XAMO Cadenzo 1.24";

class FormAbout : public DialogForm {
 public:
  FormAbout(Form* parent, Properties& dialog_skin);
  int on_action(Control* sender, platform::Point where) override;

 private:
  ControlLabel& product_;
  ControlButton& close_;
  ControlButton& exit_;
};

// Shows the about form over `main`. The dialog skin is loaded into `dialog_skin` when
// it is empty, with the main skin's language; a skin that is not valid is reported in
// a message box and nothing else is shown (false).
bool show_about(Form& main, Properties& main_skin, std::unique_ptr<Properties>& dialog_skin);

}  // namespace cadenzo
