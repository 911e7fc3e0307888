/*
 * Wraps a nested ControlContainer in a single control. The host forwards pointer, key, text,
 * timer, focus and visibility events to the inner container unchanged. The container borrows its
 * window, form, visibility, enabled state and invalidation from the host and its owner. It is
 * built in the host's constructor and destroyed before the host's Control base.
 */
#include "controls/control_host.h"

namespace cadenzo {

class ControlHost::Inner : public ControlContainer {
 public:
  Inner(ControlHost& host, Properties* properties, ControlNotifications* controller)
      : ControlContainer(properties, u"", controller), host_(host) {}
  // Inner controls are destroyed here while host_ is still a live reference.
  ~Inner() override { destroy_controls(); }

  platform::WindowHandle window() const override { return host_.owner().window(); }
  Form& form() override { return host_.owner().form(); }
  bool is_visible() const override { return host_.is_visible(); }
  bool is_enabled() const override { return host_.is_enabled(); }
  void invalidate(const platform::Rect& rect) override { host_.owner().invalidate(rect); }

 private:
  ControlHost& host_;
};

ControlHost::ControlHost(ControlContainer& owner, WStringView name, ControlMode mode, ControlNotifications* controller,
                         Properties* properties)
    : Control(owner, name, mode),
      inner_(std::make_unique<Inner>(*this, properties ? properties : owner.properties(), controller)) {}

// Releasing inner_ in the body destroys the inner controls before the Control base goes.
ControlHost::~ControlHost() { inner_.reset(); }

ControlContainer* ControlHost::inner_container() { return inner_.get(); }
ControlContainer& ControlHost::inner() { return *inner_; }
const ControlContainer& ControlHost::inner() const { return *inner_; }

void ControlHost::paint(Surface& surface, const platform::Rect& clip) {
  // Children paint first, so whatever Control::paint draws lands on top of them.
  inner_->paint(surface, clip);
  Control::paint(surface, clip);
}

bool ControlHost::gestures(platform::Point point) const {
  if (Control::gestures(point)) return true;
  const Control* child = inner_->control_at(point);
  return child && child->gestures(point);
}

// Points pass through unchanged, so inner controls work in the host's form coordinates.
void ControlHost::on_pointer_move(platform::Point p) { inner_->on_pointer_move(p); }
// The control that takes the pointer next is not passed on.
void ControlHost::on_pointer_leave(Control*) { inner_->on_pointer_leave(); }
void ControlHost::on_left_down(platform::Point p, bool d) { inner_->on_left_down(p, d); }
void ControlHost::on_left_up(platform::Point p, bool d) { inner_->on_left_up(p, d); }
void ControlHost::on_right_down(platform::Point p, bool d) { inner_->on_right_down(p, d); }
void ControlHost::on_right_up(platform::Point p, bool d) { inner_->on_right_up(p, d); }
void ControlHost::on_middle_down(platform::Point p, bool d) { inner_->on_middle_down(p, d); }
void ControlHost::on_middle_up(platform::Point p, bool d) { inner_->on_middle_up(p, d); }
void ControlHost::on_wheel(platform::Point p, int amount) { inner_->on_wheel(p, amount); }
bool ControlHost::on_text(WStringView text) { return inner_->on_text(text); }
bool ControlHost::on_key_down(Key key) { return inner_->on_key_down(key); }
bool ControlHost::on_key_up(Key key) { return inner_->on_key_up(key); }

void ControlHost::on_focus_in() {
  repaint();
  inner_->set_active(true);
}

void ControlHost::on_focus_out() {
  inner_->set_active(false);
  repaint();
}

void ControlHost::on_window_timer(WindowTimerId id) {
  // The host's own timer handling runs before the inner container's.
  Control::on_window_timer(id);
  inner_->on_window_timer(id);
}

void ControlHost::on_visibility_changed(bool) {
  // The argument is ignored; each child is told its own is_visible() rather than the host's flag.
  for (Control* child : inner_->controls()) child->on_visibility_changed(child->is_visible());
}

}  // namespace cadenzo
