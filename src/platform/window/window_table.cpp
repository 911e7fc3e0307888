/*
 * Keeps the process's window table: one record per local window, keyed by a handle that carries
 * the process id in its upper 32 bits and a serial number below, plus the class registry, the
 * z-order of local top-level windows and the foreground window. Every public call holds
 * table_mutex only while it reads or changes records. It then sends messages, runs procedures and
 * tells the observer with the lock released, so those callbacks may call back into these
 * functions. Handles of other processes are told apart by their upper bits and answered through
 * the detail remote functions. Invalidation and validation keep the owning queue's paint entries
 * in step with each record's invalid rectangle.
 */
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace cadenzo::platform {

Rect intersect(const Rect& a, const Rect& b) {
  // Example: {0,0,100,50} and {80,40,200,90} give {80,40,100,50}; disjoint rectangles give the
  // default {0,0,0,0} instead of an inverted one.
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return r.empty() ? Rect{} : r;
}

Rect unite(const Rect& a, const Rect& b) {
  // An empty side is skipped, so uniting {0,0,0,0} with {5,5,10,10} stays {5,5,10,10} rather than
  // stretching to the origin.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

namespace {

// Lower-cases only ASCII A to Z; other characters keep their case.
std::u16string fold(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

struct WindowRecord {
  ThreadId thread = 0;
  // Weak, so a record never keeps a queue alive; a failed lock means there is no queue to tell
  // about paints or destruction.
  std::weak_ptr<detail::MessageQueue> queue;
  std::u16string class_name;
  std::uint32_t class_style = 0;
  std::u16string caption;
  WindowHandle parent;
  std::uint32_t style = 0;
  bool enabled = true;
  bool visible = false;
  // Set at the start of destroy_window so a nested destroy of the same window is refused.
  bool destroying = false;
  Rect rect;
  // Shared so call_procedure can hold its own reference while the procedure runs, even if
  // set_window_procedure replaces it meanwhile.
  std::shared_ptr<const WindowProcedure> procedure;
  // Present while a paint is owed, in client coordinates; whether it is set, not its size, decides
  // if the queue holds a paint entry.
  std::optional<Rect> invalid;
};

struct ClassRecord {
  std::u16string name;
  std::uint32_t style = 0;
  WindowProcedure procedure;
};

// Guards every table below; never held while a procedure or observer runs. The tables
// are never destroyed: a detached thread (an instance-link client, say) may still end,
// and retire its windows, while the process runs its exit handlers.
std::mutex table_mutex;
auto& windows = *new std::map<std::int64_t, WindowRecord>();
auto& classes = *new std::map<std::u16string, ClassRecord>();  // by folded name
auto& z_order = *new std::vector<WindowHandle>();              // local top-level windows, topmost first
WindowHandle foreground;
std::int64_t next_serial = 1;
WindowObserver* observer = nullptr;

// Shifted into the upper half of every handle made here; is_local compares against it.
const std::int64_t own_pid = getpid();

WindowRecord* find(WindowHandle window) {
  auto it = windows.find(window.value);
  return it == windows.end() ? nullptr : &it->second;
}

// Pop-ups count as top-level: only the child style bit keeps a window out of the z-order.
bool is_top_level(const WindowRecord& record) { return !(record.style & window_style::child); }

template <typename Callback>
void notify(Callback&& callback) {
  WindowObserver* current;
  {
    std::lock_guard lock(table_mutex);
    current = observer;
  }
  if (current) callback(*current);
}

}  // namespace

namespace detail {

// Any handle whose upper 32 bits differ from this process id is treated as remote.
bool is_local(WindowHandle window) { return (window.value >> 32) == own_pid; }

// Erases the records without destroy or nc_destroy messages and without observer calls; z-order
// and foreground are cleared as well so neither keeps a dead handle.
void forget_thread_windows(ThreadId thread) {
  std::lock_guard lock(table_mutex);
  for (auto it = windows.begin(); it != windows.end();) {
    if (it->second.thread == thread) {
      const WindowHandle window{it->first};
      std::erase(z_order, window);
      if (foreground == window) foreground = {};
      it = windows.erase(it);
    } else {
      ++it;
    }
  }
}

std::shared_ptr<MessageQueue> queue_of_window(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->queue.lock() : nullptr;
}

MessageResult call_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  std::shared_ptr<const WindowProcedure> procedure;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record) return 0;
    // Copies the shared pointer, then calls without the lock, so the procedure may use table
    // functions and a replacement during the call cannot free the running function.
    procedure = record->procedure;
  }
  // A record with an empty procedure falls back to the default handling, so close still destroys
  // it.
  if (!procedure || !*procedure) return default_window_procedure(window, id, wparam, lparam);
  return (*procedure)(window, id, wparam, lparam);
}

}  // namespace detail

bool register_window_class(const WindowClass& window_class) {
  std::lock_guard lock(table_mutex);
  // Folding the key makes names that differ only in ASCII case one class; the record keeps the
  // spelling first registered, which window_class_name later returns.
  auto [it, inserted] = classes.try_emplace(fold(window_class.name));
  if (!inserted) return false;
  it->second = ClassRecord{window_class.name, window_class.style, window_class.procedure};
  return true;
}

bool is_window_class_registered(std::u16string_view name) {
  std::lock_guard lock(table_mutex);
  return classes.count(fold(name)) != 0;
}

WindowHandle create_window(const WindowCreation& creation) {
  auto queue = detail::current_queue();
  WindowHandle handle;
  bool top_level;
  {
    std::lock_guard lock(table_mutex);
    auto cls = classes.find(fold(creation.class_name));
    if (cls == classes.end()) return {};
    // A local parent must exist; a parent of another process is taken without a check.
    if (creation.parent && detail::is_local(creation.parent) && !find(creation.parent)) return {};
    // Example: with pid 1234 and serial 5 the value is 1234 shifted up 32 bits, ORed with 5;
    // serials only grow, so a destroyed handle is not reused.
    handle = WindowHandle{(own_pid << 32) | next_serial++};
    WindowRecord record;
    record.thread = current_thread_id();
    record.queue = queue;
    record.class_name = cls->second.name;
    record.class_style = cls->second.style;
    record.caption = creation.caption;
    record.parent = creation.parent;
    record.style = creation.style;
    record.enabled = !(creation.style & window_style::disabled);
    record.visible = creation.style & window_style::visible;
    record.rect = creation.rect;
    // Only left is tested: any rectangle whose left is use_default becomes the empty rectangle at
    // the origin, whatever its other sides hold.
    if (record.rect.left == use_default) record.rect = Rect{0, 0, 0, 0};
    record.procedure = std::make_shared<const WindowProcedure>(cls->second.procedure);
    top_level = is_top_level(record);
    windows.emplace(handle.value, std::move(record));
    if (top_level) z_order.insert(z_order.begin(), handle);
  }
  // Runs outside the lock; every top-level or pop-up creation calls it, a child never does.
  if (top_level) detail::start_instance_server();
  // Sent once the record is in the table and the lock is free, so the create handler can already
  // query and change its own window.
  detail::call_procedure(handle, msg::create, 0, 0);
  notify([&](WindowObserver& o) { o.on_window_created(handle); });
  return handle;
}

bool destroy_window(WindowHandle window) {
  std::vector<WindowHandle> dependents;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    // Refuses unknown windows, windows of other threads and re-entry, so a destroy handler that
    // destroys its own window again gets false.
    if (!record || record->destroying || record->thread != current_thread_id()) return false;
    record->destroying = true;
  }
  detail::call_procedure(window, msg::destroy, 0, 0);
  {
    std::lock_guard lock(table_mutex);
    // Collects both children and owned pop-ups, after the destroy message so dependents made by
    // the destroy handler are included.
    for (auto& [value, record] : windows) {
      if (record.parent == window) dependents.push_back(WindowHandle{value});
    }
  }
  // Each dependent runs the full sequence itself, its own dependents first.
  for (auto dependent : dependents) destroy_window(dependent);
  detail::call_procedure(window, msg::nc_destroy, 0, 0);
  std::shared_ptr<detail::MessageQueue> queue;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (record) queue = record->queue.lock();
    // The record goes only after nc_destroy, so the procedure can still read its window in both
    // messages.
    windows.erase(window.value);
    std::erase(z_order, window);
    if (foreground == window) foreground = {};
  }
  // The queue is told once the record is gone.
  if (queue) detail::queue_forget_window(queue, window);
  notify([&](WindowObserver& o) { o.on_window_destroyed(window); });
  return true;
}

bool is_window(WindowHandle window) {
  // Other processes' windows are looked up through the remote cache; the table holds only local
  // ones.
  if (!detail::is_local(window)) return detail::remote_window(window).has_value();
  std::lock_guard lock(table_mutex);
  return find(window) != nullptr;
}

ThreadId window_thread(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->thread : 0;
}

std::u16string window_class_name(WindowHandle window) {
  if (!detail::is_local(window)) {
    auto remote = detail::remote_window(window);
    return remote ? remote->class_name : std::u16string();
  }
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->class_name : std::u16string();
}

std::uint32_t window_class_style(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->class_style : 0;
}

std::u16string window_caption(WindowHandle window) {
  if (!detail::is_local(window)) {
    auto remote = detail::remote_window(window);
    return remote ? remote->caption : std::u16string();
  }
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->caption : std::u16string();
}

bool set_window_caption(WindowHandle window, std::u16string_view caption) {
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record) return false;
    record->caption = caption;
  }
  notify([&](WindowObserver& o) { o.on_window_changed(window); });
  return true;
}

WindowHandle window_parent(WindowHandle window) {
  if (!detail::is_local(window)) {
    auto remote = detail::remote_window(window);
    return remote ? remote->parent : WindowHandle{};
  }
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->parent : WindowHandle{};
}

std::uint32_t window_style_flags(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  if (!record) return 0;
  // The visible and disabled bits are rebuilt from the live state, because show_window and
  // enable_window change the state but not the stored creation style.
  std::uint32_t style = record->style & ~(window_style::visible | window_style::disabled);
  if (record->visible) style |= window_style::visible;
  if (!record->enabled) style |= window_style::disabled;
  return style;
}

bool is_window_enabled(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record && record->enabled;
}

bool enable_window(WindowHandle window, bool enable) {
  bool was_disabled;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record) return false;
    was_disabled = !record->enabled;
    record->enabled = enable;
  }
  // True exactly on a change. Example: enable=true on a disabled window sends enable with wparam 1
  // and returns true; enable=true on an enabled one sends nothing.
  if (was_disabled == enable) {
    send_message(window, msg::enable, enable ? 1 : 0, 0);
    notify([&](WindowObserver& o) { o.on_window_changed(window); });
  }
  return was_disabled;
}

bool is_window_visible(WindowHandle window) {
  if (!detail::is_local(window)) {
    auto remote = detail::remote_window(window);
    return remote && remote->visible;
  }
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record && record->visible;
}

bool show_window(WindowHandle window, bool show) {
  bool was_visible;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record) return false;
    was_visible = record->visible;
    record->visible = show;
  }
  if (was_visible != show) {
    send_message(window, msg::show_window, show ? 1 : 0, 0);
    notify([&](WindowObserver& o) { o.on_window_changed(window); });
  }
  return was_visible;
}

Rect window_rect(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->rect : Rect{};
}

bool set_window_rect(WindowHandle window, const Rect& rect) {
  Rect old;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record) return false;
    old = record->rect;
    record->rect = rect;
  }
  // Example: going from {10,20,60,40} to {10,20,110,70} sends no move, but a size with lparam 100
  // in the low word and 50 in the high word.
  if (old.left != rect.left || old.top != rect.top)
    send_message(window, msg::move, 0, make_lparam(rect.left, rect.top));
  if (old.width() != rect.width() || old.height() != rect.height()) {
    send_message(window, msg::size, 0, make_lparam(rect.width(), rect.height()));
  }
  if (old != rect) notify([&](WindowObserver& o) { o.on_window_changed(window); });
  return true;
}

std::vector<WindowHandle> child_windows(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  std::vector<WindowHandle> children;
  for (auto& [value, record] : windows) {
    // Owned pop-ups share the parent field but lack the child style, so they are left out here.
    if (record.parent == window && (record.style & window_style::child)) children.push_back(WindowHandle{value});
  }
  return children;
}

WindowProcedure set_window_procedure(WindowHandle window, WindowProcedure procedure) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  if (!record) return {};
  // Returns a copy of the old procedure; a call already in progress keeps its own shared
  // reference.
  WindowProcedure old = record->procedure ? *record->procedure : WindowProcedure{};
  record->procedure = std::make_shared<const WindowProcedure>(std::move(procedure));
  return old;
}

WindowProcedure window_procedure(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record && record->procedure ? *record->procedure : WindowProcedure{};
}

MessageResult default_window_procedure(WindowHandle window, std::uint32_t id, WParam, LParam) {
  switch (id) {
    // Destroying on close is refused when the calling thread is not the owner.
    case msg::close: destroy_window(window); return 0;
    // Validating removes the paint entry, so an unhandled paint does not come back.
    case msg::paint: validate_window(window); return 0;
    case msg::erase_background: return 1;
    default: return 0;
  }
}

void invalidate_window(WindowHandle window, const std::optional<Rect>& rect) {
  std::shared_ptr<detail::MessageQueue> queue;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record) return;
    // Whole client area, from the window's own width and height.
    const Rect whole{0, 0, record->rect.width(), record->rect.height()};
    Rect area = rect ? *rect : whole;
    // Example: a 100 by 50 window with {90,40,200,90} keeps {90,40,100,50}; a zero-size window is
    // not clipped and keeps the rectangle as given.
    if (!whole.empty()) area = intersect(area, whole);
    // A rectangle wholly outside a sized window changes nothing.
    if (area.empty() && !whole.empty()) return;
    const bool was_valid = !record->invalid;
    record->invalid = record->invalid ? unite(*record->invalid, area) : area;
    // Only the first invalidation since validation adds a paint entry; later ones just widen the
    // rectangle.
    if (was_valid) queue = record->queue.lock();
  }
  if (queue) detail::queue_add_paint(queue, window);
}

void validate_window(WindowHandle window) {
  std::shared_ptr<detail::MessageQueue> queue;
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    if (!record || !record->invalid) return;
    record->invalid.reset();
    queue = record->queue.lock();
  }
  if (queue) detail::queue_remove_paint(queue, window);
}

std::optional<Rect> window_update_rect(WindowHandle window) {
  std::lock_guard lock(table_mutex);
  auto* record = find(window);
  return record ? record->invalid : std::nullopt;
}

std::vector<WindowHandle> top_level_windows() {
  std::lock_guard lock(table_mutex);
  // Returned by value, so callers walk it without the lock.
  return z_order;
}

WindowSearch enumerate_windows(const std::function<bool(WindowHandle)>& visit,
                               std::chrono::steady_clock::time_point deadline) {
  WindowSearch search;
  // Local windows come from a snapshot, so visit runs unlocked and windows created or destroyed
  // meanwhile do not disturb the walk.
  for (auto window : top_level_windows()) {
    if (!visit(window)) {
      search.stopped = true;
      return search;
    }
  }
  // The remote walk runs only when visit went through every local window, and returns false when
  // visit stopped it.
  search.stopped = !detail::enumerate_remote_windows(visit, deadline, search.silent_copies);
  return search;
}

void enumerate_windows(const std::function<bool(WindowHandle)>& visit) {
  // Three seconds from now.
  enumerate_windows(visit, std::chrono::steady_clock::now() + std::chrono::seconds(3));
}

namespace detail {

void notify_handed_over(WindowHandle window) {
  notify([&](WindowObserver& o) { o.on_handed_over(window); });
}

}  // namespace detail

bool set_foreground_window(WindowHandle window) {
  if (!detail::is_local(window)) return detail::remote_set_foreground(window);
  {
    std::lock_guard lock(table_mutex);
    auto* record = find(window);
    // Child windows cannot become foreground; the chosen window also moves to the front of the
    // z-order.
    if (!record || !is_top_level(*record)) return false;
    foreground = window;
    std::erase(z_order, window);
    z_order.insert(z_order.begin(), window);
  }
  notify([&](WindowObserver& o) { o.on_foreground_changed(window); });
  return true;
}

WindowHandle foreground_window() {
  std::lock_guard lock(table_mutex);
  return foreground;
}

void set_window_observer(WindowObserver* new_observer) {
  std::lock_guard lock(table_mutex);
  observer = new_observer;
}

}  // namespace cadenzo::platform
