/*
 * Implements the base control. The constructor stores the name or kind, reads the common skin
 * properties unless code-only, then joins its owner; the destructor stops its window timer and
 * leaves. Each get_ asks the owner's Properties under the form and control (or kind) name and
 * returns the fallback when skin() is null. Visibility, enabling and focus changes compare the
 * combined state before and after, notify the control, repaint, and move the focus away or onto it
 * through the owner.
 */
#include "skin/control.h"

#include "base/log.h"
#include "platform/shell/message_box.h"
#include "platform/window/message_queue.h"
#include "skin/control_container.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

// Window-timer identifiers come from one counter for the whole process, so the
// controls of one form never share one.
WindowTimerId next_window_timer_id = 1;

constexpr std::int32_t unsupported_sentinel = 199901;
constexpr WStringView unsupported_sentinel_text = u"199901";

}  // namespace

Control::Control(ControlContainer& owner, WStringView name, ControlMode mode) : owner_(owner), mode_(mode) {
  if (mode == ControlMode::kind) {
    kind_ = name;
  } else {
    name_ = name;
  }
  // Read before joining, so the control enters its owner with anchors, design rectangle and
  // z-order already set.
  if (mode != ControlMode::code_only) read_common_properties();
  owner_.add(*this);
}

Control::~Control() {
  stop_window_timer();
  owner_.remove(*this);
}

ControlNotifications* Control::relay_target() const { return &owner_; }

Properties* Control::skin() const {
  // Null here makes every getter return its fallback.
  if (mode_ == ControlMode::code_only || (mode_ == ControlMode::optional && !in_skin_)) return nullptr;
  return owner_.properties();
}

// A kind is read with an empty form name, under its kind name alone.
WString Control::skin_form() const { return mode_ == ControlMode::kind ? WString() : owner_.skin_form_name(); }

const WString& Control::skin_control() const { return mode_ == ControlMode::kind ? kind_ : name_; }

ColorValue Control::get_color(WStringView property, ColorValue fallback) const {
  Properties* p = skin();
  return p ? p->get_color(skin_form(), skin_control(), property, fallback) : fallback;
}

WString Control::get_string(WStringView property, WStringView fallback) const {
  Properties* p = skin();
  return p ? p->get_string(skin_form(), skin_control(), property, fallback) : WString(fallback);
}

WString Control::get_untranslated_string(WStringView property, WStringView fallback) const {
  Properties* p = skin();
  return p ? p->get_untranslated_string(skin_form(), skin_control(), property, fallback) : WString(fallback);
}

std::int32_t Control::get_int(WStringView property, std::int32_t fallback) const {
  Properties* p = skin();
  return p ? p->get_int(skin_form(), skin_control(), property, fallback) : fallback;
}

std::int32_t Control::get_scaled_int(WStringView property, std::int32_t fallback) const {
  Properties* p = skin();
  return p ? p->get_scaled_int(skin_form(), skin_control(), property, fallback) : fallback;
}

platform::Point Control::get_point(WStringView property, platform::Point fallback) const {
  Properties* p = skin();
  return p ? p->get_point(skin_form(), skin_control(), property, fallback) : fallback;
}

Picture Control::get_picture(WStringView property, const Picture& fallback) const {
  Properties* p = skin();
  return p ? p->get_picture(skin_form(), skin_control(), property, fallback) : fallback;
}

Font Control::get_font(WStringView property, const Font& fallback) const {
  Properties* p = skin();
  return p ? p->get_font(skin_form(), skin_control(), property, fallback) : fallback;
}

void Control::read_common_properties() {
  if (mode_ == ControlMode::optional) {
    Properties* form_skin = owner_.properties();
    // in_skin_ must be known before skin() below, which returns null for an optional control the
    // form lacks.
    in_skin_ = form_skin && form_skin->has_control(skin_form(), skin_control());
  }
  Properties* p = skin();
  if (!p) return;
  cursor_ = p->get_cursor(skin_form(), skin_control(), u"Cursor", std::nullopt);
  // An empty or unknown value gives min_side.
  anchor_x_ = anchor_mode_from_text(get_untranslated_string(u"AnchorX", u""));
  anchor_y_ = anchor_mode_from_text(get_untranslated_string(u"AnchorY", u""));
  focus_picture_ = get_picture(u"Focus", Picture());
  tab_order_ = get_int(u"TabOrder", 0);
  design_position_ = get_point(u"Position", {0, 0});
  const platform::Point size = get_point(u"Size", {0, 0});
  design_size_ = {size.x, size.y};
  check_unsupported_count(u"Visible");
  check_unsupported_count(u"Enabled");
  check_unsupported_count(u"Gestures");
  z_order_ = get_int(u"ZOrder", 0);
  check_unsupported_count(u"WantFocus");
}

// Also recomputes in_skin_, so an optional control can appear or vanish with a new skin.
void Control::load_properties() { read_common_properties(); }

void Control::check_unsupported_count(WStringView property) const {
  // The sentinel is the fallback, so any other result means the skin set the property.
  if (get_int(property, unsupported_sentinel) != unsupported_sentinel) report_unsupported(u"Count", property);
}

void Control::check_unsupported_string(WStringView property) const {
  if (get_string(property, unsupported_sentinel_text) != unsupported_sentinel_text) {
    report_unsupported(u"String", property);
  }
}

void Control::report_unsupported(WStringView kind_of_property, WStringView property) const {
  // A kind has no control name: its kind name says which one it is.
  const WString text = u"Form {" + skin_form() + u"}\n" + u"Control {" + skin_control() + u"}\n" +
                       WString(kind_of_property) + u" Property {" + WString(property) + u"}\n";
  get_log() << "Unsupported: " << text;
  platform::message_box(owner_.window(), text, u"Unsupported", platform::message_box_style::ok);
}

void Control::set_z_order(int z_order) {
  z_order_ = z_order;
  // The owner reorders its controls at once, so the new order takes effect for whatever the owner
  // does next.
  owner_.sort_by_z_order();
}

void Control::set_wants_focus(bool wants) {
  wants_focus_ = wants;
  if (!wants_focus() && owner_.focused() == this) owner_.move_focus(true);
}

void Control::paint(Surface& surface, const platform::Rect&) {
  if (has_focus()) focus_picture_.draw(surface, position_, size_);
}

void Control::on_window_timer(WindowTimerId id) {
  // 0 means no timer, so an identifier of 0 never reaches on_timer_tick.
  if (timer_id_ != 0 && id == timer_id_) on_timer_tick(id);
}

void Control::set_rect(platform::Point position, platform::Size size) {
  // An unchanged rectangle repaints nothing; otherwise both the old and the new area are
  // invalidated.
  if (position == position_ && size == size_) return;
  repaint();
  position_ = position;
  size_ = size;
  repaint();
}

bool Control::is_visible() const {
  return visible_ && (mode_ != ControlMode::optional || in_skin_) && owner_.is_visible();
}

bool Control::is_enabled() const { return enabled_ && owner_.is_enabled(); }

void Control::set_visible(bool visible) {
  const bool before = is_visible();
  visible_ = visible;
  const bool after = is_visible();
  if (before != after) {
    on_visibility_changed(after);
    owner_.invalidate(rect());
  }
  // Runs even without a change: a hidden control gives up the focus.
  if (!after && owner_.focused() == this) owner_.move_focus(true);
  // A control that becomes visible takes the focus only when no control of the owner has it.
  if (after && is_enabled() && wants_focus() && !owner_.focused()) owner_.set_focus(this);
}

void Control::set_enabled(bool enabled) {
  const bool before = is_enabled();
  enabled_ = enabled;
  const bool after = is_enabled();
  if (before != after) {
    on_enabled_changed(after);
    repaint();
  }
  if (!after && owner_.focused() == this) owner_.move_focus(true);
}

void Control::take_focus() {
  owner_.set_focus(this);
  // Focused first, so the owner's on_focus_request already sees this control focused.
  owner_.on_focus_request(this);
}

bool Control::has_focus() const { return owner_.has_focus(this); }

void Control::repaint() {
  if (is_visible()) owner_.invalidate(rect());
}

void Control::start_window_timer(double seconds) {
  stop_window_timer();
  // A fresh identifier per start, so a tick of the previous timer no longer matches timer_id_ and
  // is ignored.
  timer_id_ = next_window_timer_id++;
  // Truncated to whole milliseconds: 0.25 seconds is 250, 0.0009 is 0.
  platform::set_timer(owner_.window(), timer_id_, static_cast<std::uint32_t>(seconds * 1000));
}

void Control::stop_window_timer() {
  if (timer_id_ == 0) return;
  platform::kill_timer(owner_.window(), timer_id_);
  // Reset so a second stop, including the destructor's, does nothing.
  timer_id_ = 0;
}

}  // namespace cadenzo
