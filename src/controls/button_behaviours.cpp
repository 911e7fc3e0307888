/*
 * Chooses and implements what a button does on the device. make_button_behaviour branches first on
 * Smartphone, then on soft keys, and maps the skin action to a behaviour. Caption behaviours copy
 * the button's text to the window title. Close behaviours post a close message. OK behaviours
 * register the button with the form for their lifetime. Menu-item behaviours add themselves to the
 * form's menu providers while the button is shown and ask the form to rebuild its menus when text,
 * enabled state or check state change. Check boxes get their own simpler choice.
 */
#include "controls/button_behaviours.h"

#include <array>

#include "base/capabilities.h"
#include "base/log.h"
#include "controls/control_button.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "skin/control_container.h"
#include "skin/form.h"
#include "skin/form_impl.h"

namespace cadenzo {

namespace {

constexpr WStringView ok_position = u"#smartphone_ok#";
constexpr WStringView menu_position_text = u"#smartphone_menu#";
// Added to a button's z-order, so a button at z-order 3 sorts as 1000003.
constexpr int button_item_order = 1000000;
// What the shell's tray window is sent to draw its title again.
constexpr std::uint32_t tray_refresh_message = 1024;
constexpr platform::WParam tray_refresh_code = 4;

Form& form_of(ControlButton& button) { return button.owner().form(); }

}  // namespace

// The array index is the enum value, so "BUTTON_OK" at index 14 gives button_ok. Matching is
// case-sensitive: "button_ok" gives unknown.
ButtonAction button_action_from_text(WStringView text) {
  static constexpr std::array<WStringView, 19> names{
      u"NOTHING",         u"CAPTION",          u"BORDER_LEFT",        u"BORDER_RIGHT",
      u"BORDER_BOTTOM",   u"BORDER_TOP",       u"CORNER_BOTTOM_LEFT", u"CORNER_BOTTOM_RIGHT",
      u"CORNER_TOP_LEFT", u"CORNER_TOP_RIGHT", u"BUTTON_CLOSE",       u"BUTTON_MINIMIZE",
      u"BUTTON_MAXIMIZE", u"BUTTON_SYSMENU",   u"BUTTON_OK",          u"BUTTON_CANCEL",
      u"BUTTON_YES",      u"BUTTON_NO_MENU",   u"BUTTON_SIMPLE_OK"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<ButtonAction>(i);
  }
  return ButtonAction::unknown;
}

CaptionBehaviour::CaptionBehaviour(ControlButton& button) : ButtonBehaviour(button, false, false) {
  // The derived tray caption shows itself once it is whole.
}

void CaptionBehaviour::on_text(WStringView text) { show_caption(text); }

void CaptionBehaviour::show_caption(WStringView text) { platform::set_window_caption(form_of(button_).window(), text); }

TrayCaptionBehaviour::TrayCaptionBehaviour(ControlButton& button) : CaptionBehaviour(button) {}

// The title is set on the form's window first. Then only the first top-level window whose class
// name and caption are both "tray" is sent the refresh; if none matches, nothing is posted.
void TrayCaptionBehaviour::show_caption(WStringView text) {
  const platform::WindowHandle window = form_of(button_).window();
  platform::set_window_caption(window, text);
  get_log() << "Setting gext of hwnd=" << window << " to {" << text << "\n";
  for (platform::WindowHandle candidate : platform::top_level_windows()) {
    if (platform::window_class_name(candidate) == u"tray" && platform::window_caption(candidate) == u"tray") {
      platform::post_message(candidate, tray_refresh_message, tray_refresh_code, 0);
      break;
    }
  }
}

void CloseBehaviour::on_click(platform::Point) {
  get_log() << "ControlButtonImplClosePocket WM_CLOSE sent\n";
  // Posted, not handled here: the form closes when its window processes the message.
  platform::post_message(form_of(button_).window(), platform::msg::close, 0, 0);
}

TitleBarOkBehaviour::TitleBarOkBehaviour(ControlButton& button, bool solid) : ButtonBehaviour(button, solid, solid) {
  get_log() << "ControlButtonImplOKPocket solid=" << solid << "\n";
  // Registration lasts as long as this behaviour; the destructor undoes it for the same button.
  form_of(button_).impl().register_button_ok(button_);
}

TitleBarOkBehaviour::~TitleBarOkBehaviour() { form_of(button_).impl().unregister_button_ok(button_); }

MenuItemBehaviour::MenuItemBehaviour(ControlButton& button, WStringView position, bool shown, bool focusable)
    : ButtonBehaviour(button, shown, focusable), position_(position) {}

MenuItemBehaviour::~MenuItemBehaviour() {
  // listed_ guards the removal, so a behaviour never added is not removed.
  if (listed_) form_of(button_).remove_menu_provider(*this);
}

void MenuItemBehaviour::on_text(WStringView) { form_of(button_).menus_changed(); }

void MenuItemBehaviour::on_state_changed() { form_of(button_).menus_changed(); }

void MenuItemBehaviour::on_checked(bool) { form_of(button_).menus_changed(); }

void MenuItemBehaviour::on_shown(bool shown) {
  // Repeated notices with the same visibility are ignored, so the provider is added or removed
  // once per change.
  if (shown == listed_) return;
  listed_ = shown;
  if (shown) {
    form_of(button_).add_menu_provider(*this);
  } else {
    form_of(button_).remove_menu_provider(*this);
  }
}

// Only the button's current state is copied; choosing the item comes back as a command carrying
// item.id, the button's name.
void MenuItemBehaviour::describe(MenuItem& item) const {
  item.id = button_.name();
  item.text = button_.shown_text();
  item.enabled = button_.is_enabled();
  item.owner = &button_;
  item.checked = button_.is_checked();
}

int MenuItemBehaviour::order() const { return button_.z_order() + button_item_order; }

void CloseMenuItemBehaviour::on_click(platform::Point) {
  get_log() << "ControlButtonCloseSmartphone WM_CLOSE sent\n";
  platform::post_message(form_of(button_).window(), platform::msg::close, 0, 0);
}

SoftKeyOkBehaviour::SoftKeyOkBehaviour(ControlButton& button, bool solid)
    : MenuItemBehaviour(button, ok_position, solid, solid) {
  // Both a menu item at the OK position and the form's OK button; the destructor unregisters the
  // OK role.
  form_of(button_).impl().register_button_ok(button_);
}

SoftKeyOkBehaviour::~SoftKeyOkBehaviour() { form_of(button_).impl().unregister_button_ok(button_); }

namespace {

std::unique_ptr<ButtonBehaviour> plain(ControlButton& button, bool shown, bool focusable) {
  return std::make_unique<ButtonBehaviour>(button, shown, focusable);
}

std::unique_ptr<ButtonBehaviour> smartphone_behaviour(ControlButton& button, ButtonAction action) {
  switch (action) {
    case ButtonAction::caption: {
      // on_text is called here rather than in the constructor. There the virtual call would reach
      // only CaptionBehaviour's show_caption, not the tray override.
      auto caption = std::make_unique<TrayCaptionBehaviour>(button);
      caption->on_text(button.text());
      return caption;
    }
    case ButtonAction::border_left:
    case ButtonAction::border_right:
    case ButtonAction::border_bottom:
    case ButtonAction::border_top:
    case ButtonAction::corner_bottom_left:
    case ButtonAction::corner_bottom_right:
    case ButtonAction::corner_top_left:
    case ButtonAction::corner_top_right:
    case ButtonAction::button_minimize:
    case ButtonAction::button_maximize:
    case ButtonAction::button_sysmenu:
    // Frame parts, window buttons and the simple OK have no place on a Smartphone, so they are
    // neither drawn nor focusable.
    case ButtonAction::button_simple_ok: return plain(button, false, false);
    case ButtonAction::button_close: return std::make_unique<CloseMenuItemBehaviour>(button);
    case ButtonAction::button_ok:
    // OK and YES become hidden items at the OK soft-key position; CANCEL goes to the menu position
    // instead.
    case ButtonAction::button_yes: return std::make_unique<MenuItemBehaviour>(button, ok_position, false, false);
    case ButtonAction::button_cancel:
      return std::make_unique<MenuItemBehaviour>(button, menu_position_text, false, false);
    case ButtonAction::button_no_menu: return plain(button, true, true);
    case ButtonAction::nothing:
    case ButtonAction::unknown: break;
  }
  // A focusable button of the form becomes an ordinary entry of the right soft key.
  if (button.is_skin_form_control() && button.own_wants_focus()) {
    return std::make_unique<MenuItemBehaviour>(button, u"", false, false);
  }
  // Buttons outside the form's own controls, or not wanting focus, stay painted but never take the
  // focus.
  return plain(button, true, false);
}

std::unique_ptr<ButtonBehaviour> pocket_pc_behaviour(ControlButton& button, ButtonAction action, bool soft_keys) {
  switch (action) {
    case ButtonAction::caption: {
      auto caption = std::make_unique<CaptionBehaviour>(button);
      caption->on_text(button.text());
      return caption;
    }
    case ButtonAction::border_left:
    case ButtonAction::border_right:
    case ButtonAction::border_bottom:
    case ButtonAction::border_top:
    case ButtonAction::corner_bottom_left:
    case ButtonAction::corner_bottom_right:
    case ButtonAction::corner_top_left:
    case ButtonAction::corner_top_right: return plain(button, false, false);
    case ButtonAction::button_close: return std::make_unique<CloseBehaviour>(button);
    case ButtonAction::button_ok:
    case ButtonAction::button_yes: {
      const bool solid = action == ButtonAction::button_yes;
      if (soft_keys) return std::make_unique<SoftKeyOkBehaviour>(button, solid);
      return std::make_unique<TitleBarOkBehaviour>(button, solid);
    }
    case ButtonAction::button_cancel:
      if (soft_keys) return std::make_unique<MenuItemBehaviour>(button, menu_position_text, true, true);
      return plain(button, true, true);
    // Unlike OK, the simple OK uses the title-bar form even when the device has soft keys.
    case ButtonAction::button_simple_ok: return std::make_unique<TitleBarOkBehaviour>(button, false);
    case ButtonAction::nothing:
    case ButtonAction::button_minimize:
    case ButtonAction::button_maximize:
    case ButtonAction::button_sysmenu:
    case ButtonAction::button_no_menu:
    case ButtonAction::unknown: break;
  }
  return plain(button, true, true);
}

}  // namespace

std::unique_ptr<ButtonBehaviour> make_button_behaviour(ControlButton& button, ButtonAction action) {
  // A Smartphone never reaches the soft-key question; the capability queries decide the branch
  // each time a behaviour is built.
  if (static_capability_is_smartphone()) return smartphone_behaviour(button, action);
  return pocket_pc_behaviour(button, action, static_capability_has_soft_keys());
}

std::unique_ptr<ButtonBehaviour> make_check_box_behaviour(ControlButton& check_box, ButtonAction action) {
  if (!static_capability_is_smartphone()) return plain(check_box, true, true);
  if (action != ButtonAction::button_no_menu && check_box.is_skin_form_control() && check_box.own_wants_focus()) {
    // Unlike a button's menu item, the check box stays painted while also listed in the menu; it
    // is not focusable.
    return std::make_unique<MenuItemBehaviour>(check_box, u"", true, false);
  }
  return plain(check_box, true, false);
}

}  // namespace cadenzo
