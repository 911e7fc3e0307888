/*
 * Provides two bases for notification handlers. NotificationRelay sends each notification it
 * overrides through relay() to whatever relay_target() returns at that moment and hands back the
 * target's answer unchanged. NotificationSink answers each of its overrides with 0. A relay with
 * no target answers 1, so its answer differs from a sink's 0 for the same call.
 */
#pragma once
// Passes every notification on to one target, unchanged: how controls reach their
// container and containers their controller. Without a target the answer is 1.
#include "skin/control_notifications.h"

namespace cadenzo {

// A derived class only supplies relay_target(); each override below wraps its arguments in a
// lambda and leaves the null check to relay().
class NotificationRelay : public ControlNotifications {
 public:
  int on_action(Control* sender, platform::Point where) override {
    return relay([&](ControlNotifications& t) { return t.on_action(sender, where); });
  }
  int on_item_click(Control* sender, const GridItemRecord& item) override {
    return relay([&](ControlNotifications& t) { return t.on_item_click(sender, item); });
  }
  int on_item_context(Control* sender, const GridItemRecord& item) override {
    return relay([&](ControlNotifications& t) { return t.on_item_context(sender, item); });
  }
  int on_spare_9(Control* sender, std::intptr_t argument) override {
    return relay([&](ControlNotifications& t) { return t.on_spare_9(sender, argument); });
  }
  int on_spare_11(Control* sender, std::intptr_t argument) override {
    return relay([&](ControlNotifications& t) { return t.on_spare_11(sender, argument); });
  }
  int on_scroll_changed(Control* sender) override {
    return relay([&](ControlNotifications& t) { return t.on_scroll_changed(sender); });
  }
  int on_command(Control* sender, WStringView command) override {
    return relay([&](ControlNotifications& t) { return t.on_command(sender, command); });
  }
  // The position is passed on as given, with no clamping or rounding here.
  int on_position_request(Control* sender, double position) override {
    return relay([&](ControlNotifications& t) { return t.on_position_request(sender, position); });
  }
  int on_state_changed(Control* sender) override {
    return relay([&](ControlNotifications& t) { return t.on_state_changed(sender); });
  }
  int on_text_changed(Control* sender) override {
    return relay([&](ControlNotifications& t) { return t.on_text_changed(sender); });
  }
  int on_header_click(Control* sender, const GridHeaderRecord& header) override {
    return relay([&](ControlNotifications& t) { return t.on_header_click(sender, header); });
  }
  int on_header_context(Control* sender, const GridHeaderRecord& header) override {
    return relay([&](ControlNotifications& t) { return t.on_header_context(sender, header); });
  }
  int on_selection_changed(Control* sender) override {
    return relay([&](ControlNotifications& t) { return t.on_selection_changed(sender); });
  }
  int on_highlight_changed(Control* sender) override {
    return relay([&](ControlNotifications& t) { return t.on_highlight_changed(sender); });
  }
  int on_focus_request(Control* sender) override {
    return relay([&](ControlNotifications& t) { return t.on_focus_request(sender); });
  }
  // The menu item goes by reference, so the target fills the caller's own item; with no target it
  // is left as it was and the answer is 1.
  int on_fill_menu(Control* sender, MenuItem& menu) override {
    return relay([&](ControlNotifications& t) { return t.on_fill_menu(sender, menu); });
  }
  int on_spare_23(Control* sender, std::intptr_t argument) override {
    return relay([&](ControlNotifications& t) { return t.on_spare_23(sender, argument); });
  }

 protected:
  // Where notifications go; null when there is nowhere.
  virtual ControlNotifications* relay_target() const = 0;

 private:
  // The lambdas capture the arguments by reference; this is safe because relay() calls the lambda
  // before returning, while the caller's arguments still exist.
  template <typename Call>
  int relay(Call&& call) const {
    // The target is asked for anew on every notification, so a change of target takes effect with
    // the next call without any re-registration.
    ControlNotifications* target = relay_target();
    return target ? call(*target) : 1;
  }
};

// A controller that takes every notification and does nothing with it; forms'
// controllers derive from it and override what they handle.
class NotificationSink : public ControlNotifications {
 public:
  // A derived controller overrides only what it handles; every other notification reaches one of
  // these and is answered 0.
  int on_action(Control*, platform::Point) override { return 0; }
  int on_item_click(Control*, const GridItemRecord&) override { return 0; }
  int on_item_context(Control*, const GridItemRecord&) override { return 0; }
  int on_spare_9(Control*, std::intptr_t) override { return 0; }
  int on_spare_11(Control*, std::intptr_t) override { return 0; }
  int on_scroll_changed(Control*) override { return 0; }
  int on_command(Control*, WStringView) override { return 0; }
  int on_position_request(Control*, double) override { return 0; }
  int on_state_changed(Control*) override { return 0; }
  int on_text_changed(Control*) override { return 0; }
  int on_header_click(Control*, const GridHeaderRecord&) override { return 0; }
  int on_header_context(Control*, const GridHeaderRecord&) override { return 0; }
  int on_selection_changed(Control*) override { return 0; }
  int on_highlight_changed(Control*) override { return 0; }
  int on_focus_request(Control*) override { return 0; }
  // Adds nothing to the menu, so a controller that does not override this contributes no entries.
  int on_fill_menu(Control*, MenuItem&) override { return 0; }
  int on_spare_23(Control*, std::intptr_t) override { return 0; }
};

}  // namespace cadenzo
