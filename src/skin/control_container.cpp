/*
 * Holds the controls of a form or panel in a list sorted by z-order, and stands between them and
 * the window. on_size places each control by its anchors. paint walks the list bottom-up, while
 * control_at searches it top-down. Pointer, wheel, key and timer input goes to the captured,
 * hovered or focused control. focused_, hovered_ and captured_ always point into the list or are
 * null, because remove clears whichever of them names a leaving control, and it also takes the
 * control out of the OK and cancel lists.
 */
#include "skin/control_container.h"

#include <algorithm>

#include "base/capabilities.h"
#include "base/log.h"
#include "platform/shell/key_state.h"
#include "platform/window/virtual_keys.h"
#include "skin/form_hooks.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

// Calls `visit` for each control of `list` as it is now, skipping any that a previous
// call removed (a control's work may create or delete others).
template <typename Visit>
void for_each_remaining(const std::vector<Control*>& list, Visit&& visit) {
  const std::vector<Control*> snapshot(list.begin(), list.end());  // visit may change list
  for (Control* control : snapshot) {
    // The find skips controls that an earlier visit deleted. Controls that a visit adds are not in
    // the snapshot, so this walk never visits them.
    if (std::find(list.begin(), list.end(), control) != list.end()) visit(*control);
  }
}

// A button that Escape or Enter may press must be both enabled and visible.
bool usable(const Control& control) { return control.is_enabled() && control.is_visible(); }

}  // namespace

ControlContainer::ControlContainer(Properties* properties, WStringView skin_form_name, ControlNotifications* controller)
    : properties_(properties), skin_form_name_(skin_form_name), controller_(controller) {
  // size_ starts as the design size, so until the first on_size the container is exactly as large
  // as its design.
  read_design_size();
  size_ = design_size_;
}

ControlContainer::~ControlContainer() {
  // Concrete containers empty themselves while they are still whole; this is a net.
  destroy_controls();
}

void ControlContainer::read_design_size() {
  // With no properties or no form name, design_size_ keeps its current value. In refresh, that is
  // the size read before.
  if (!properties_ || skin_form_name_.empty()) return;
  const platform::Point none{-1, -1};
  platform::Point size = none;
  // On a smartphone, SizeNoButtons wins when the skin has it. The sentinel (-1, -1) means it is
  // absent, so Size is used, or (0, 0) when that is missing as well.
  if (static_capability_is_smartphone()) size = properties_->get_form_point(skin_form_name_, u"SizeNoButtons", none);
  if (size == none) size = properties_->get_form_point(skin_form_name_, u"Size", {0, 0});
  design_size_ = {size.x, size.y};
}

void ControlContainer::create_auto_controls() {
  // Without a factory hook, no automatic controls are made at all.
  if (!properties_ || skin_form_name_.empty() || !form_hooks().make_auto_control) return;
  const std::uint32_t count = properties_->auto_control_count(skin_form_name_);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto [name, kind] = properties_->auto_control_at(skin_form_name_, i);
    Control* control = form_hooks().make_auto_control(kind, *this, name);
    // The factory may return null for a kind it does not build; that entry is simply skipped.
    if (!control) continue;
    control->set_wants_focus(false);  // automatic controls never take the focus
    auto_controls_.push_back(control);
  }
}

void ControlContainer::destroy_auto_controls() {
  while (!auto_controls_.empty()) delete auto_controls_.back();  // leaves the list itself
}

// Automatic controls go first. As with that list, each deletion must take the control out of
// controls_, or this loop never ends. Deleting from the back removes the highest z-order first.
void ControlContainer::destroy_controls() {
  destroy_auto_controls();
  while (!controls_.empty()) delete controls_.back();
}

void ControlContainer::add(Control& control) {
  // After every control whose z-order is not greater: equal ones keep their order.
  const auto at = std::upper_bound(controls_.begin(), controls_.end(), control.z_order(),
                                   [](int z, const Control* c) { return z < c->z_order(); });
  // Example: with z-orders [0, 1, 1, 3], a new control of z-order 1 lands at index 3, after both
  // existing 1s. It is then laid out at once for the current origin and size.
  controls_.insert(at, &control);
  layout_control(control);
}

void ControlContainer::remove(Control& control) {
  // The pointers are cleared directly, so no focus-out or pointer-leave call reaches a control
  // that is being removed.
  if (focused_ == &control) focused_ = nullptr;
  if (hovered_ == &control) hovered_ = nullptr;
  if (captured_ == &control) captured_ = nullptr;
  std::erase(controls_, &control);
  std::erase(auto_controls_, &control);
  // The button lists hold PressableControl pointers, so entries are matched by address with a
  // predicate.
  std::erase_if(ok_buttons_, [&](PressableControl* b) { return b == &control; });
  std::erase_if(cancel_buttons_, [&](PressableControl* b) { return b == &control; });
}

void ControlContainer::sort_by_z_order() {
  // Stable, so controls with equal z-orders keep their present relative order, as add keeps it.
  std::stable_sort(controls_.begin(), controls_.end(),
                   [](const Control* a, const Control* b) { return a->z_order() < b->z_order(); });
}

void ControlContainer::layout_control(Control& control) {
  // Each axis is placed on its own. Inputs are the anchor, the container's origin and current
  // length, its design length, and the control's design position and length.
  const AxisPlacement x = place_on_axis(control.anchor_x(), origin_.x, size_.width, design_size_.width,
                                        control.design_position().x, control.design_size().width);
  const AxisPlacement y = place_on_axis(control.anchor_y(), origin_.y, size_.height, design_size_.height,
                                        control.design_position().y, control.design_size().height);
  control.set_rect({x.position, y.position}, {x.length, y.length});
}

void ControlContainer::layout_controls() {
  for_each_remaining(controls_, [this](Control& control) { layout_control(control); });
}

void ControlContainer::on_size(platform::Point origin, platform::Size size) {
  origin_ = origin;
  size_ = size;
  layout_controls();
}

// Only controls anchored to both sides add growth. Example: design width 200, a control designed
// 80 wide preferring 120 gives 240. The max keeps the result from ever going below the design
// size.
platform::Size ControlContainer::required_size() const {
  platform::Size required = design_size_;
  for (const Control* control : controls_) {
    const platform::Size preferred = control->preferred_size();
    const platform::Size design = control->design_size();
    if (control->anchor_x() == AnchorMode::both_side) {
      required.width = std::max(required.width, design_size_.width + (preferred.width - design.width));
    }
    if (control->anchor_y() == AnchorMode::both_side) {
      required.height = std::max(required.height, design_size_.height + (preferred.height - design.height));
    }
  }
  return required;
}

void ControlContainer::refresh() {
  // The automatic controls are rebuilt around the re-read design size so that they follow the
  // skin's current entries. Properties are loaded after that, and the sort comes last because
  // loading can change z-orders.
  destroy_auto_controls();
  read_design_size();
  create_auto_controls();
  for_each_remaining(controls_, [](Control& control) { control.load_properties(); });
  sort_by_z_order();
}

void ControlContainer::set_focus(Control* control) {
  if (control == focused_) return;
  Control* old = focused_;
  // focused_ changes even while inactive; only the notifications wait for activation.
  focused_ = control;
  if (!active_) return;
  if (old) old->on_focus_out();
  // The check is repeated because the old control's on_focus_out may have moved the focus
  // elsewhere. In that case the new control is not told.
  if (focused_ == control && control) control->on_focus_in();
}

bool ControlContainer::has_focus(const Control* control) const { return active_ && control && control == focused_; }

void ControlContainer::set_active(bool active) {
  if (active == active_) {
    // Repeating the current state still gives the focus to the first candidate when an active
    // container has none.
    if (active && !focused_) move_focus(true);
    return;
  }
  active_ = active;
  if (active) {
    if (focused_) {
      focused_->on_focus_in();
    } else {
      move_focus(true);
    }
  } else if (focused_) {
    // focused_ is kept while inactive, so reactivation hands the focus back to the same control.
    focused_->on_focus_out();
  }
}

bool ControlContainer::move_focus(bool forward) {
  std::vector<Control*> candidates;
  for (Control* control : controls_) {
    if (control->wants_focus() && control->is_visible() && control->is_enabled()) candidates.push_back(control);
  }
  // Ties in tab order keep z-order list order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Control* a, const Control* b) { return a->tab_order() < b->tab_order(); });
  // Example with candidates A, B, C: forward from C focuses A and returns false (a wrap). Backward
  // from A focuses C and returns false. With no current candidate, forward picks A and backward
  // picks C, and both return true.
  if (candidates.empty()) {
    set_focus(nullptr);
    return false;
  }
  const auto it = std::find(candidates.begin(), candidates.end(), focused_);
  const bool absent = it == candidates.end();
  if (forward) {
    if (absent) {
      set_focus(candidates.front());
      return true;
    }
    if (it + 1 == candidates.end()) {
      set_focus(candidates.front());
      return false;
    }
    set_focus(*(it + 1));
    return true;
  }
  if (!absent && it == candidates.begin()) {
    set_focus(candidates.back());
    return false;
  }
  set_focus(absent ? candidates.back() : *(it - 1));
  return true;
}

void ControlContainer::paint(Surface& surface, const platform::Rect& clip) {
  // Lowest z-order first, so higher controls are drawn over lower ones. Each control receives the
  // whole clip, not its intersection with the control's rectangle.
  for (Control* control : controls_) {
    if (control->is_visible() && !intersect(control->rect(), clip).empty()) control->paint(surface, clip);
  }
}

Control* ControlContainer::control_at(platform::Point point) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    // Only visibility is checked here; callers test is_enabled themselves.
    if ((*it)->is_visible() && (*it)->hit_test(point)) return *it;
  }
  return nullptr;
}

void ControlContainer::show_cursor(std::optional<platform::CursorShape> shape) {
  // No shape means the arrow cursor.
  platform::set_cursor(shape.value_or(platform::CursorShape::arrow));
}

void ControlContainer::set_hovered(Control* control) {
  if (control == hovered_) return;
  Control* old = hovered_;
  hovered_ = control;
  // What a control looks like may depend on the pointer being over it.
  if (old) {
    old->repaint();
    // The old control learns which control, or null, takes the hover from it.
    old->on_pointer_leave(control);
  }
  // Rechecked in case the old control's callbacks changed or cleared the hover.
  if (control && control == hovered_) {
    control->repaint();
    control->on_pointer_enter();
  }
  show_cursor(hovered_ ? hovered_->cursor() : std::nullopt);
}

void ControlContainer::on_pointer_move(platform::Point point) {
  // A captured control gets every move wherever the pointer is, and the hover stays unchanged.
  if (captured_) {
    captured_->on_pointer_move(point);
    return;
  }
  Control* hit = control_at(point);
  if (hit && hit->is_enabled()) {
    set_hovered(hit);
    if (hovered_ == hit) hit->on_pointer_move(point);
  } else {
    set_hovered(nullptr);
  }
}

void ControlContainer::on_pointer_leave() {
  // While a control is captured, leaving the window keeps its hover.
  if (!captured_) set_hovered(nullptr);
}

void ControlContainer::button_down(Button button, platform::Point point, bool double_click) {
  // A second button pressed while one is held goes to the same captured control, wherever the
  // pointer is.
  if (!captured_) {
    Control* hit = control_at(point);
    if (hit && hit->is_enabled()) {
      set_hovered(hit);
      captured_ = hit;
      if (hit->wants_focus()) {
        const bool had_focus = focused_ == hit;
        set_focus(hit);
        // on_focus_by_press runs only when this press actually moved the focus to the control.
        if (!had_focus && focused_ == hit) hit->on_focus_by_press();
      }
    } else if (hit) {
      set_hovered(nullptr);
    }
  }
  buttons_down_[button] = true;
  if (Control* target = captured_) {
    switch (button) {
      case left: target->on_left_down(point, double_click); break;
      case middle: target->on_middle_down(point, double_click); break;
      case right: target->on_right_down(point, double_click); break;
    }
  }
}

void ControlContainer::button_up(Button button, platform::Point point, bool double_click) {
  Control* target = captured_;
  if (!target) {
    buttons_down_[button] = false;
    return;
  }
  buttons_down_[button] = false;
  switch (button) {
    case left: target->on_left_up(point, double_click); break;
    case middle: target->on_middle_up(point, double_click); break;
    case right: target->on_right_up(point, double_click); break;
  }
  // The capture ends only when all three buttons are up. Example: left down, right down, left up
  // still leaves the capture; right up then releases it.
  if (std::none_of(buttons_down_.begin(), buttons_down_.end(), [](bool down) { return down; })) captured_ = nullptr;
}

void ControlContainer::on_left_down(platform::Point p, bool d) { button_down(left, p, d); }
void ControlContainer::on_left_up(platform::Point p, bool d) { button_up(left, p, d); }
void ControlContainer::on_right_down(platform::Point p, bool d) { button_down(right, p, d); }
void ControlContainer::on_right_up(platform::Point p, bool d) { button_up(right, p, d); }
void ControlContainer::on_middle_down(platform::Point p, bool d) { button_down(middle, p, d); }
void ControlContainer::on_middle_up(platform::Point p, bool d) { button_up(middle, p, d); }

void ControlContainer::on_wheel(platform::Point point, int amount) {
  // Wheel input has no enabled test, so a disabled control under the pointer still receives it.
  Control* target = captured_ ? captured_ : control_at(point);
  if (target) target->on_wheel(point, amount);
}

bool ControlContainer::on_text(WStringView text) { return focused_ && focused_->on_text(text); }

bool ControlContainer::press_first_usable(const std::vector<PressableControl*>& buttons, bool pressed) {
  // List order decides: the first enabled, visible button is pressed on key down and released on
  // key up.
  for (PressableControl* button : buttons) {
    if (!usable(*button)) continue;
    if (pressed) get_log() << "Button found!!!\n";
    button->set_pressed_by_form(pressed);
    return true;
  }
  return false;
}

bool ControlContainer::on_key_down(Key key) {
  if (focused_ && focused_->on_key_down(key)) return true;
  switch (key) {
    case Key::tab:
      // Tab with the control or menu key held is left to others, returning false. Shift reverses
      // the direction.
      if (platform::is_key_down(platform::vk::control) || platform::is_key_down(platform::vk::menu)) break;
      return move_focus(!platform::is_key_down(platform::vk::shift));
    case Key::down: return move_focus(true);
    case Key::up: return move_focus(false);
    case Key::esc: return press_first_usable(cancel_buttons_, true);
    case Key::enter: return press_first_usable(ok_buttons_, true);
    default: break;
  }
  return false;
}

bool ControlContainer::on_key_up(Key key) {
  if (focused_ && focused_->on_key_up(key)) return true;
  if (key == Key::esc) return press_first_usable(cancel_buttons_, false);
  if (key == Key::enter) return press_first_usable(ok_buttons_, false);
  return false;
}

void ControlContainer::on_window_timer(WindowTimerId id) {
  // Every remaining control receives every timer id.
  for_each_remaining(controls_, [id](Control& control) { control.on_window_timer(id); });
}

}  // namespace cadenzo
