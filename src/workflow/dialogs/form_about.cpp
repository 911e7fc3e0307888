/*
 * Builds the about form from the dialog skin, with a logo, the product label and two buttons that
 * both close it; show_about loads that skin once into the caller-held pointer and keeps its
 * language in step with the main skin.
 */
#include "workflow/dialogs/form_about.h"

#include "base/device_quirks.h"
#include "controls/control_picture.h"
#include "platform/shell/message_box.h"
#include "skin/properties.h"

namespace cadenzo {

FormAbout::FormAbout(Form* parent, Properties& dialog_skin)
    : DialogForm(parent, dialog_skin, u"FormAbout"),
      product_(make<ControlLabel>(u"frmProduct")),
      close_(make<ControlButton>(u"btnClose")),
      exit_(make<ControlButton>(u"btnExit")) {
  make<ControlPicture>(u"frmLOGO");
  product_.set_text(product_text);
  add_ok_button(close_);
  add_cancel_button(exit_);
}

int FormAbout::on_action(Control* sender, platform::Point) {
  if (sender == &close_ || sender == &exit_) close();
  return 0;
}

bool show_about(Form& main, Properties& main_skin, std::unique_ptr<Properties>& dialog_skin) {
  if (!dialog_skin) {
    const platform::Size screen = screen_info().size();
    auto loaded = std::make_unique<Properties>(dialog_skin_path, screen, platform::Size{0, 0});
    // On failure dialog_skin stays empty, so the next call tries loading again.
    if (!loaded->check_version(skin_version, screen)) {
      platform::message_box(main.window(), skin_failure_text, main_skin.translate(u"skin_ProgramName", u"Cadenzo"),
                            platform::message_box_style::icon_exclamation);
      return false;
    }
    dialog_skin = std::move(loaded);
  }
  // Checked on every call, so a language chosen after the first load still reaches the dialog.
  if (dialog_skin->language_path() != main_skin.language_path()) dialog_skin->load_language(main_skin.language_path());
  FormAbout about(&main, *dialog_skin);
  about.do_modal();
  return true;
}

}  // namespace cadenzo
