/*
 * Finds a popup menu once it is open, reads its entries and then picks one or backs out. The
 * constructor makes a zero-size helper window and posts it a private message; each delivery runs
 * look(), which asks the current device shell for its open popup and posts the message again until
 * one appears, for at most 1000 tries. Once found, the innermost level's entries are recorded and
 * the entry captioned choose_ is tapped at its centre, or Escape is pressed when nothing matches.
 * The work happens only while a message loop delivers posted messages.
 */
#include "controls/popup_probe.h"

#include "platform/shell/device_shell.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

namespace cadenzo::testing_forms {

namespace {
constexpr std::uint32_t probe_message = platform::msg::user + 0x321;
constexpr char16_t probe_class[] = u"PopupProbe";
}  // namespace

PopupProbe::PopupProbe(std::u16string choose) : choose_(std::move(choose)) {
  platform::register_window_class({probe_class, 0, platform::default_window_procedure});
  window_ = platform::create_window({probe_class, u"", 0, {}, platform::Rect{}});
  // The procedure captures this; the destructor puts back the default procedure before the window
  // goes, so the lambda cannot run on a destroyed probe.
  platform::set_window_procedure(window_,
                                 [this](platform::WindowHandle w, std::uint32_t id, platform::WParam wp,
                                        platform::LParam lp) -> platform::MessageResult {
                                   if (id != probe_message) return platform::default_window_procedure(w, id, wp, lp);
                                   look();
                                   return 0;
                                 });
  // The first look waits until a message loop delivers this message.
  platform::post_message(window_, probe_message, 0, 0);
}

PopupProbe::~PopupProbe() {
  platform::set_window_procedure(window_, platform::default_window_procedure);
  platform::destroy_window(window_);
}

void PopupProbe::look() {
  platform::DeviceShell* shell = platform::DeviceShell::current();
  const platform::PopupMenuView* view = shell ? shell->open_popup() : nullptr;
  if (!view) {
    // Not open yet: look again soon.
    if (++tries_ < 1000) platform::post_message(window_, probe_message, 0, 0);
    return;
  }
  seen_ = true;
  // The last level is the innermost open submenu.
  const platform::PopupLayout& level = view->levels().back();
  platform::Rect target;
  for (std::size_t i = 0; i < level.items.size(); ++i) {
    const platform::ShellMenuItem& item = level.items[i];
    if (item.separator()) continue;
    // The shortcut after a tab is cut off, so "c0\tCtrl+A" is recorded as "c0".
    const std::u16string caption = item.text.substr(0, item.text.find(u'\t'));
    entries_.push_back({caption, item.enabled(), item.checked()});
    // An empty choose_ matches nothing; with duplicate captions the last one is tapped.
    if (!choose_.empty() && caption == choose_) target = level.item_rects[i];
  }
  // Nothing to choose: Escape is pressed and released.
  if (target.empty()) {
    shell->key(platform::vk::escape, true);
    shell->key(platform::vk::escape, false);
    return;
  }
  const platform::Point centre{target.left + target.width() / 2, target.top + target.height() / 2};
  shell->pointer(platform::PointerAction::down, centre);
  shell->pointer(platform::PointerAction::up, centre);
}

// Captions of the recorded entries that were enabled, in menu order.
std::vector<std::u16string> PopupProbe::enabled_entries() const {
  std::vector<std::u16string> out;
  for (const auto& e : entries_) {
    if (e.enabled) out.push_back(e.text);
  }
  return out;
}

}  // namespace cadenzo::testing_forms
