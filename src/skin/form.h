#pragma once
// Form: a skinned top-level window, a container of controls drawn from a form node of
// the skin and shown modally. Its window half, FormImpl, owns the platform window.
//
// Building a form in code
// -----------------------
//   class AboutLogic : public NotificationSink {           // the controller
//     int on_action(Control* sender, platform::Point) override {
//       if (sender->name() == u"btnClose") form->close();
//       return 0;
//     }
//     Form* form = nullptr;
//   };
//   AboutLogic logic;
//   Form about(&main_form, &properties, u"frmAbout", &logic);  // window made, laid out,
//   logic.form = &about;                                       // auto-controls built
//   auto& ok = about.make<ControlButton>(u"btnClose");         // controls: owned by it
//   about.add_ok_button(ok);        // Enter presses it when nothing else takes Enter
//   about.add_cancel_button(ok);    // Escape likewise
//   about.do_modal();               // runs until the form is closed; other forms are
//                                   // disabled meanwhile, the parent comes back after
//
// The controller hears every notification of every control (a click is on_action with
// the button as sender; a menu or soft-key choice is on_command with its name). The
// form closes with close() (or the window's close message, when can_close agrees); the
// innermost do_modal then returns. Controls need install_controls() to have run once
// (the program's start-up and the tests do it), or no automatic controls are built.
//
// Everything here runs on the UI thread; other threads post messages to the window.
#include <bitset>
#include <memory>
#include <vector>

#include "skin/control_container.h"
#include "skin/menu_model.h"
#include "skin/registered_forms.h"

namespace cadenzo {

class FormImpl;

class Form : public ControlContainer, public RegisteredForm {
 public:
  // A form with an empty skin name reads nothing from the skin and has no automatic
  // controls. `controller` may be null.
  Form(Form* parent, Properties* properties, WStringView skin_form_name, ControlNotifications* controller);
  ~Form() override;

  // Re-reads everything from the skin and the language and lays the form out again.
  void refresh() override;
  virtual void on_activated() {}
  virtual void on_deactivated() {}
  // Places and sizes the window by its start positions.
  virtual void layout_window();
  virtual bool can_close() { return true; }
  // A command line handed over by another copy of the program: brings the window to
  // the front.
  virtual void on_instance_command(WStringView text);
  virtual void on_picture_failed_to_load(const Picture& picture);

  // Runs the form modally; returns when it is closed.
  void do_modal();
  // Sends the close message to the form's own window.
  void close();

  // The main-menu control: at most one per form; a second registration, or
  // unregistering another control, ends the process.
  void register_menu_main(Control& control);
  void unregister_menu_main(Control& control);
  Control* menu_main() const { return menu_main_; }
  // The providers of the form's shown menu items, ascending by order.
  void add_menu_provider(MenuItemProvider& provider);
  void remove_menu_provider(MenuItemProvider& provider);
  const std::vector<MenuItemProvider*>& menu_providers() const { return providers_; }
  // The form's menus changed: with a main menu, its manager rebuilds.
  void menus_changed();

  Form* parent() const { return parent_; }
  bool is_modal() const { return modal_; }
  const Picture& background() const { return background_; }
  int start_position_x() const { return start_position_x_; }
  int start_position_y() const { return start_position_y_; }
  bool first_layout() const { return first_layout_; }
  FormImpl& impl() { return *impl_; }
  const FormImpl& impl() const { return *impl_; }

  // The keys the form has seen go down and not yet up (its pressed-key state): what a
  // modifier meant for the key being handled, whenever the keys were typed. Forgotten
  // when the form stops being active.
  bool key_held(Key key) const;

  // The form whose do_modal is innermost, or null.
  static Form* current_modal();

  // ControlContainer
  bool on_key_down(Key key) override;
  bool on_key_up(Key key) override;
  void set_active(bool active) override;
  platform::WindowHandle window() const override;
  Form& form() override { return *this; }
  void invalidate(const platform::Rect& rect) override;
  // RegisteredForm
  Properties* form_properties() const override { return properties(); }

 private:
  void read_form_properties();
  void run_modal_loop();

  std::unique_ptr<FormImpl> impl_;
  Form* parent_;
  Control* menu_main_ = nullptr;
  bool modal_ = false;
  Picture background_;
  int start_position_x_ = 0;
  int start_position_y_ = 0;
  bool first_layout_ = true;
  std::vector<MenuItemProvider*> providers_;
  std::bitset<65> held_keys_;
};

}  // namespace cadenzo
