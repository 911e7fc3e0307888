/*
 * Keeps one process-wide map from each hooked window to its saved procedure and its hooks. attach
 * installs dispatch as the window procedure when a window gets its first hook, and detach puts the
 * saved procedure back when the last hook leaves. dispatch offers the message to every hook still
 * attached, latest first. It then returns the consumed result or forwards to the saved or default
 * procedure. On the destroy message it first detaches every hook, so no entry outlives its window.
 */
#include "base/window_hook.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo {

namespace {

struct HookEntry {
  platform::WindowProcedure saved;
  std::vector<WindowHook*> hooks;  // in order of attachment
};

// A function-local static, built on first use, so attach and dispatch always find the map
// constructed.
std::map<platform::WindowHandle, HookEntry>& registry() {
  static std::map<platform::WindowHandle, HookEntry> entries;
  return entries;
}

// Checked per hook because an on_message call may detach itself or another hook.
bool still_attached(platform::WindowHandle window, WindowHook* hook) {
  auto it = registry().find(window);
  return it != registry().end() &&
         std::find(it->second.hooks.begin(), it->second.hooks.end(), hook) != it->second.hooks.end();
}

platform::MessageResult dispatch(platform::WindowHandle window, std::uint32_t message, platform::WParam wparam,
                                 platform::LParam lparam) {
  auto it = registry().find(window);
  if (it == registry().end()) return 0;
  // Hooks may come and go while they are being called; work on a snapshot and skip
  // any that left meanwhile.
  const std::vector<WindowHook*> hooks = it->second.hooks;
  // Copied before the hooks run: a detach that empties the list erases the entry, and the destroy
  // handling below erases it for certain.
  platform::WindowProcedure saved = it->second.saved;
  bool consumed = false;
  platform::MessageResult result = 0;
  // When several hooks consume the message, the loop runs from latest to earliest, so the result
  // of the earliest attached consumer is the one kept.
  for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) {
    if (!still_attached(window, *hook)) continue;
    bool pass_on = true;
    const platform::MessageResult r = (*hook)->on_message(message, wparam, lparam, pass_on);
    if (!pass_on) {
      consumed = true;
      result = r;
    }
  }
  if (message == platform::msg::destroy) {
    auto entry = registry().find(window);
    // The entry is looked up again after each detach, because detaching the last hook erases it
    // and restores the saved procedure.
    while (entry != registry().end() && !entry->second.hooks.empty()) {
      WindowHook::detach(*entry->second.hooks.back());
      entry = registry().find(window);
    }
  }
  if (consumed) return result;
  // The copied procedure still receives the destroy message even though the entry is gone by now.
  return saved ? saved(window, message, wparam, lparam)
               : platform::default_window_procedure(window, message, wparam, lparam);
}

}  // namespace

// Removing the hook on destruction keeps the map from holding a pointer to a dead object.
WindowHook::~WindowHook() { detach(*this); }

void WindowHook::attach(WindowHook& hook, platform::WindowHandle window) {
  // A hook that is already attached somewhere is moved, so it never appears twice in one list.
  if (hook.window_) detach(hook);
  hook.window_ = window;
  auto& entries = registry();
  auto it = entries.find(window);
  if (it == entries.end()) {
    HookEntry entry;
    // The window's previous procedure, returned by set_window_procedure, is what dispatch forwards
    // to and what detach restores.
    entry.saved = platform::set_window_procedure(window, dispatch);
    it = entries.emplace(window, std::move(entry)).first;
  }
  it->second.hooks.push_back(&hook);
}

void WindowHook::detach(WindowHook& hook) {
  if (!hook.window_) return;
  auto& entries = registry();
  auto it = entries.find(hook.window_);
  if (it != entries.end()) {
    std::erase(it->second.hooks, &hook);
    if (it->second.hooks.empty()) {
      platform::set_window_procedure(hook.window_, std::move(it->second.saved));
      entries.erase(it);
    }
  }
  // Cleared even when the window had no entry, so a second detach returns at once.
  hook.window_ = {};
}

platform::WindowProcedure saved_window_procedure(platform::WindowHandle window) {
  auto it = registry().find(window);
  return it == registry().end() ? platform::WindowProcedure{} : it->second.saved;
}

}  // namespace cadenzo
