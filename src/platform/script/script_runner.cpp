/*
 * Performs parsed script steps against a HeadlessDisplay on a thread of its own. start launches
 * run, which waits for the program to go idle, performs the steps in order, and stops at the first
 * complaint, recording it in failure_ with the step's line and source. It asks the display to quit
 * whether the steps passed or failed. Input steps end with settle, which waits until the program
 * is idle again. Questions about forms, menus, the bar and song position go through ask, which
 * runs a lambda on the UI thread against the installed Automation and passes answers back through
 * shared pointers.
 */
#include "platform/script/script_runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/gfx/png_writer.h"
#include "platform/registry/registry.h"
#include "platform/shell/device_shell.h"
#include "platform/system/device_profile.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"
#include "platform/window/message_queue.h"

namespace cadenzo::platform {

namespace {

using namespace std::chrono_literals;

// No error handling is needed here: check in script.cpp has already validated these words.
int to_int(const std::string& s) { return std::atoi(s.c_str()); }
double to_seconds(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
// Truncates to whole milliseconds, e.g. 1.2345 s gives 1234 ms.
auto duration_of(double seconds) { return std::chrono::milliseconds(static_cast<long long>(seconds * 1000)); }

// Polls `check` every 20 ms until it holds or `seconds` passed.
template <typename Check>
bool poll(double seconds, Check&& check) {
  // check runs at least once, so a limit of 0 still tests once. The result is false only after a
  // failed check past the deadline.
  const auto deadline = std::chrono::steady_clock::now() + duration_of(seconds);
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// The root must be followed by a backslash or the end, so "HKCUX" does not match HKCU. rest gets
// what follows the backslash, e.g. "HKCU\Software\A" gives current_user and "Software\A"; "HKCU"
// alone gives an empty subkey.
bool parse_root(std::string_view path, RegistryRoot& root, std::string& rest) {
  static const std::pair<std::string_view, RegistryRoot> roots[] = {
      {"HKEY_CURRENT_USER", RegistryRoot::current_user},   {"HKCU", RegistryRoot::current_user},
      {"HKEY_LOCAL_MACHINE", RegistryRoot::local_machine}, {"HKLM", RegistryRoot::local_machine},
      {"HKEY_CLASSES_ROOT", RegistryRoot::classes_root},   {"HKEY_USERS", RegistryRoot::users},
  };
  for (auto [name, value] : roots) {
    if (path.substr(0, name.size()) == name && (path.size() == name.size() || path[name.size()] == '\\')) {
      root = value;
      rest = std::string(path.substr(std::min(path.size(), name.size() + 1)));
      return true;
    }
  }
  return false;
}

// Handles "registry KEY VALUE dword N" and "registry KEY VALUE string TEXT". It creates the key in
// Registry::user() if needed, then writes the value. It returns a complaint, or empty on success.
std::string set_registry(const std::vector<std::string>& w) {
  RegistryRoot root;
  std::string subkey;
  if (!parse_root(w[1], root, subkey)) return "the key must start with a root such as HKEY_CURRENT_USER";
  RegistryKey key;
  auto& registry = Registry::user();
  if (registry.create_key(root, utf8_to_utf16(subkey), key) != RegistryStatus::success) return "cannot open the key";
  std::vector<std::byte> data;
  RegistryType type;
  if (w[3] == "dword") {
    type = RegistryType::dword;
    std::uint32_t value = 0;
    parse_script_dword(w[4], value);  // checked when the script was read
    // Little-endian, e.g. 258 gives 02 01 00 00.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
  } else {
    type = RegistryType::string;
    // The string is stored as UTF-16LE with a terminating zero unit, the same layout parse_value
    // builds for quoted strings.
    for (char16_t c : utf8_to_utf16(w[4]) + u'\0') {
      data.push_back(static_cast<std::byte>(c & 0xFF));
      data.push_back(static_cast<std::byte>(c >> 8));
    }
  }
  return registry.set_value(key, utf8_to_utf16(w[2]), type, data) == RegistryStatus::success ? ""
                                                                                             : "cannot write the value";
}

}  // namespace

// Reads every regular file in state_folder whole and looks for the text both as UTF-8 and as
// UTF-16LE bytes, so logs in either encoding match. If the folder cannot be listed, the error_code
// constructor yields no entries and the result is false.
bool log_contains(const std::string& text) {
  std::string utf16;
  for (char16_t c : utf8_to_utf16(text)) {
    // Builds the UTF-16LE byte form, e.g. "ab" gives 61 00 62 00.
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(state_folder(), error)) {
    if (!entry.is_regular_file(error)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(utf16) != std::string::npos || bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

ScriptRunner::ScriptRunner(HeadlessDisplay& display, std::vector<ScriptStep> steps)
    : display_(display), steps_(std::move(steps)) {}

// Joining here keeps the thread, which uses display_ and steps_, from outliving the runner.
ScriptRunner::~ScriptRunner() { join(); }

void ScriptRunner::start() {
  thread_ = std::thread([this] { run(); });
}

void ScriptRunner::join() {
  if (thread_.joinable()) thread_.join();
}

void ScriptRunner::run() {
  // The program first shows itself; steps begin once it rests.
  display_.wait_until_idle(response_ms);
  for (const auto& step : steps_) {
    const std::string complaint = perform(step);
    if (!complaint.empty()) {
      failure_ = "line " + std::to_string(step.line) + ": " + step.source + ": " + complaint;
      break;
    }
  }
  // Reached after success and failure alike, so the headless program always ends.
  display_.request_quit();
}

// After input: the program has handled it and rests, or it ended because of it.
std::string ScriptRunner::settle() {
  // A program that ended counts as settled, so a step that closes it, such as a quitting key, is
  // not a failure.
  if (display_.wait_until_idle(response_ms) || display_.ended()) return "";
  return "the program is not responding";
}

// Returns true only when the UI thread ran the question within response_ms and an Automation was
// installed. Callers' questions likewise write their answers into shared pointers, never into the
// caller's stack.
bool ScriptRunner::ask(const std::function<void(Automation&)>& question, std::string& complaint) {
  // The question may outlive a time-out: it writes only to what it shares.
  auto installed = std::make_shared<std::atomic<bool>>(false);
  const bool answered = display_.call_on_ui_thread(
      [installed, question] {
        Automation* forms = automation();
        *installed = forms != nullptr;
        if (forms) question(*forms);
      },
      response_ms);
  if (!answered) {
    complaint = "the program is not running or not responding";
    return false;
  }
  if (!*installed) {
    complaint = "the program offers no forms to scripts";
    return false;
  }
  return true;
}

// An empty control_name asks only for the form name, as wait form needs. view is assigned only on
// success.
bool ScriptRunner::look_at(const std::string& control_name, FormView& view, std::string& complaint) {
  auto answer = std::make_shared<FormView>();
  const bool asked = ask(
      [answer, control_name](Automation& forms) {
        answer->form = utf16_to_utf8(forms.modal_form_name());
        if (!control_name.empty()) answer->control = forms.find_control(utf8_to_utf16(control_name));
      },
      complaint);
  if (asked) view = *answer;
  return asked;
}

namespace {

// For example: "no visible control OK in form Settings".
std::string no_control(const std::string& name, const std::string& form) {
  return "no visible control " + name + " in " + (form.empty() ? "any form (none is modal)" : "form " + form);
}

// Captions match as written or as shown, without the ampersands that mark access keys.
bool same_caption(std::u16string_view shown, const std::string& wanted) {
  // Strips every ampersand from both sides, so "&File" and "File" match in either direction.
  auto plain = [](std::u16string_view text) {
    std::u16string out(text);
    std::erase(out, u'&');
    return out;
  };
  const std::u16string want = utf8_to_utf16(wanted);
  return shown == want || plain(shown) == plain(want);
}

// Quoted captions joined by ", ", or "none" for an empty list; used to list the options in a
// complaint.
template <typename List>
std::string captions_of(const List& list) {
  std::string text;
  for (const auto& item : list) {
    if (!text.empty()) text += ", ";
    text += "\"" + utf16_to_utf8(item.caption) + "\"";
  }
  return text.empty() ? "none" : text;
}

// Integer division, e.g. left 10 and width 5 give x = 12.
Point centre_of(const Rect& r) { return {r.left + r.width() / 2, r.top + r.height() / 2}; }

// "visible" passes because the caller already found the control.
std::string check_state(const ControlSnapshot& c, const std::string& state) {
  if (state == "visible") return "";
  if (state == "enabled") return c.enabled ? "" : "it is disabled";
  if (state == "disabled") return c.enabled ? "it is enabled" : "";
  if (state == "focused") return c.focused ? "" : "it does not have the focus";
  if (state == "checked") return c.checked ? "" : "it is unchecked";
  if (state == "unchecked") return c.checked ? "it is checked" : "";
  return "it is visible";  // hidden
}

}  // namespace

// Handles steps about a named control or the modal form: tap and hold control, screenshot control,
// wait form, wait control, expect text and expect control. A control is located through its screen
// rectangle.
std::string ScriptRunner::perform_on_control(const ScriptStep& step) {
  const auto& w = step.words;
  const std::string& verb = w[0];
  FormView view;
  std::string complaint;
  if (verb == "tap" || verb == "hold") {
    if (display_.ended()) return "the program has ended";
    if (!look_at(w[2], view, complaint)) return complaint;
    if (!view.control) return no_control(w[2], view.form);
    const Rect& r = view.control->screen_rect;
    const Point centre{r.left + r.width() / 2, r.top + r.height() / 2};
    if (verb == "tap") {
      display_.inject_tap(centre);
    } else {
      display_.inject_pointer(PointerAction::down, centre);
      // A hold without seconds lasts 1 s.
      std::this_thread::sleep_for(duration_of(w.size() > 3 ? to_seconds(w[3]) : 1.0));
      display_.inject_pointer(PointerAction::up, centre);
    }
    return settle();
  }
  if (verb == "screenshot") {  // control NAME FILE
    if (display_.ended()) return "the program has ended";
    if (!look_at(w[2], view, complaint)) return complaint;
    if (!view.control) return no_control(w[2], view.form);
    auto frame = display_.capture(response_ms);
    if (!frame) return "the program is not running or not responding";
    // Clips to the frame, so a partly off-screen control saves only its visible part.
    const Rect part = intersect(view.control->screen_rect, frame->bounds());
    if (part.empty()) return "the control is off the screen";
    return write_png(*frame, w[3], part) ? "" : "cannot write " + w[3];
  }
  if (verb == "wait" && w[1] == "form") {
    const double limit = w.size() > 3 ? to_seconds(w[3]) : 10.0;
    // A failed look_at counts as not yet and keeps its complaint for the message; the default
    // limit is 10 s.
    const bool shown = poll(limit, [&] { return look_at("", view, complaint) && view.form == w[2]; });
    if (shown) return "";
    if (!complaint.empty()) return complaint;
    return "the form is " + (view.form.empty() ? std::string("none") : view.form) + ", not " + w[2];
  }
  if (verb == "wait") {  // control NAME visible|hidden
    const bool want_visible = w[3] == "visible";
    const double limit = w.size() > 4 ? to_seconds(w[4]) : 10.0;
    const bool reached =
        poll(limit, [&] { return look_at(w[2], view, complaint) && view.control.has_value() == want_visible; });
    if (reached) return "";
    if (!complaint.empty()) return complaint;
    return want_visible ? no_control(w[2], view.form) + " in time" : "the control stayed visible";
  }
  // What remains, expect text and expect control, is checked once without waiting.
  if (!look_at(w[2], view, complaint)) return complaint;
  if (w[1] == "text") {
    if (!view.control) return no_control(w[2], view.form);
    const std::string shown = utf16_to_utf8(view.control->text);
    // "expect text NAME matches REGEX" has five words; "expect text NAME TEXT" has four.
    if (w.size() == 5) {  // matches "REGEX": found anywhere in the text
      return std::regex_search(shown, std::regex(w[4], std::regex::ECMAScript)) ? "" : "the text is \"" + shown + "\"";
    }
    return shown == w[3] ? "" : "the text is \"" + shown + "\"";
  }
  // expect control NAME STATE
  if (w[3] == "hidden") return view.control ? "it is visible" : "";
  // hidden is handled above, and every other state needs the control to be visible.
  if (!view.control) return no_control(w[2], view.form);
  return check_state(*view.control, w[3]);
}

std::string ScriptRunner::wait_for_position(double seconds, double limit) {
  std::optional<double> heard;
  std::string complaint;
  const bool reached = poll(limit, [&] {
    auto answer = std::make_shared<std::optional<double>>();
    if (!ask([answer](Automation& forms) { *answer = forms.song_position(); }, complaint)) return true;
    heard = *answer;
    return heard && *heard >= seconds;
  });
  if (!complaint.empty()) return complaint;
  if (reached) return "";
  if (!heard) return "no song plays";
  char at[64];
  std::snprintf(at, sizeof at, "the song is at %.3f s", *heard);
  return at;
}

// Same pattern as wait_for_position: a failed ask ends the poll and its complaint wins over the
// result.
std::string ScriptRunner::wait_until_settled(double limit) {
  std::string complaint;
  const bool settled = poll(limit, [&] {
    auto answer = std::make_shared<bool>(true);
    if (!ask([answer](Automation& forms) { *answer = forms.settled(); }, complaint)) return true;
    return *answer;
  });
  if (!complaint.empty()) return complaint;
  return settled ? "" : "the form still ignores presses as slips";
}

// Waits up to 2 s for any popup menu, then taps the first entry whose caption matches. A disabled
// match is a complaint and is not tapped.
std::string ScriptRunner::choose_entry(const std::string& caption) {
  std::optional<std::vector<MenuEntrySnapshot>> entries;
  std::string complaint;
  // A key that opens a menu has settled with the menu open; a moment's grace anyway.
  const bool open = poll(2.0, [&] {
    auto answer = std::make_shared<std::optional<std::vector<MenuEntrySnapshot>>>();
    if (!ask([answer](Automation& forms) { *answer = forms.open_menu(); }, complaint)) return true;
    entries = *answer;
    return entries.has_value();
  });
  if (!complaint.empty()) return complaint;
  // The poll can also end with a failed ask, handled above, so both conditions are checked.
  if (!open || !entries) return "no menu is open";
  for (const auto& entry : *entries) {
    if (!same_caption(entry.caption, caption)) continue;
    if (!entry.enabled) return "the entry \"" + caption + "\" is disabled";
    display_.inject_tap(centre_of(entry.screen_rect));
    return settle();
  }
  return "no entry \"" + caption + "\" in the menu; it has " + captions_of(*entries);
}

// Asks for the bar keys once, without polling, and taps the centre of the first key that matches
// and is enabled.
std::string ScriptRunner::tap_bar_key(const std::function<bool(const BarKeySnapshot&)>& matches,
                                      const std::string& what) {
  auto keys = std::make_shared<std::vector<BarKeySnapshot>>();
  std::string complaint;
  if (!ask([keys](Automation& forms) { *keys = forms.menu_bar_keys(); }, complaint)) return complaint;
  for (const auto& key : *keys) {
    if (!matches(key)) continue;
    if (!key.enabled) return "the menu-bar key " + what + " is disabled";
    display_.inject_tap(centre_of(key.screen_rect));
    return settle();
  }
  return "no menu-bar key " + what + "; the bar has " + captions_of(*keys);
}

// A drawn control is tapped directly. Otherwise the form is asked where the control stands in a
// menu: the bar key sending bar_command is tapped, then the entry, if any, is chosen in the menu
// that key opened.
std::string ScriptRunner::press_control(const std::string& name) {
  FormView view;
  std::string complaint;
  if (!look_at(name, view, complaint)) return complaint;
  if (view.control) {
    display_.inject_tap(centre_of(view.control->screen_rect));
    return settle();
  }
  auto placement = std::make_shared<std::optional<MenuPlacementSnapshot>>();
  if (!ask([placement, name](Automation& forms) { *placement = forms.menu_placement(utf8_to_utf16(name)); },
           complaint)) {
    return complaint;
  }
  if (!*placement) {
    return "control " + name + " is neither drawn nor in a menu of " +
           (view.form.empty() ? std::string("any form (none is modal)") : "form " + view.form);
  }
  const MenuPlacementSnapshot where = **placement;
  const std::string pressed =
      tap_bar_key([&](const BarKeySnapshot& key) { return key.command == where.bar_command; }, "of " + name);
  // A failed bar tap, or a placement with no entry, ends the step here.
  if (!pressed.empty() || where.entry.empty()) return pressed;
  return choose_entry(utf16_to_utf8(where.entry));
}

std::string ScriptRunner::perform_on_menu(const ScriptStep& step) {
  const auto& w = step.words;
  if (display_.ended()) return "the program has ended";
  if (w[0] == "press") return press_control(w[2]);
  if (w[0] == "choose") return choose_entry(w[1]);
  return tap_bar_key([&](const BarKeySnapshot& key) { return same_caption(key.caption, w[1]); }, "\"" + w[1] + "\"");
}

// Order matters. Menu verbs go first; then any step with at least three words whose second word is
// control or form, or that is expect text, goes to perform_on_control, so "tap control OK" is not
// read as coordinates.
std::string ScriptRunner::perform(const ScriptStep& step) {
  const auto& w = step.words;
  const std::string& verb = w[0];
  if (verb == "press" || verb == "choose" || verb == "menu") return perform_on_menu(step);
  const bool about_forms =
      w.size() >= 3 && (w[1] == "control" || w[1] == "form" || (verb == "expect" && w[1] == "text"));
  if (about_forms) return perform_on_control(step);
  // These steps inject input or capture the screen. wait, expect, registry and quit still run
  // after the program ended, e.g. to check files it left.
  static const char* const needs_program[] = {"tap", "hold", "drag", "key", "text", "drop", "rotate", "screenshot"};
  for (const char* name : needs_program) {
    if (verb == name && display_.ended()) return "the program has ended";
  }
  if (verb == "tap") {
    display_.inject_tap({to_int(w[1]), to_int(w[2])});
    return settle();
  }
  if (verb == "hold") {
    const Point p{to_int(w[1]), to_int(w[2])};
    display_.inject_pointer(PointerAction::down, p);
    std::this_thread::sleep_for(duration_of(w.size() > 3 ? to_seconds(w[3]) : 1.0));
    display_.inject_pointer(PointerAction::up, p);
    return settle();
  }
  if (verb == "drag") {
    display_.inject_drag({to_int(w[1]), to_int(w[2])}, {to_int(w[3]), to_int(w[4])});
    return settle();
  }
  if (verb == "key") {
    const auto keys = key_chord(w[1]);
    for (auto key : keys) display_.inject_key(key, true);
    // Keys go down in order and up in reverse, e.g. Ctrl+Shift+A: Ctrl, Shift, A down, then A,
    // Shift, Ctrl up.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) display_.inject_key(*it, false);
    return settle();
  }
  if (verb == "text") {
    display_.inject_text(utf8_to_utf16(w[1]));
    return settle();
  }
  if (verb == "drop") {
    display_.inject_drop(w[1]);
    return settle();
  }
  if (verb == "rotate") {
    const bool done = display_.call_on_ui_thread(
        [] {
          // Runs on the UI thread and does nothing when no shell is current. The orientation steps
          // through four values, wrapping 3 to 0.
          if (DeviceShell* shell = DeviceShell::current()) shell->rotate((device_profile().orientation + 1) & 3);
        },
        response_ms);
    return done ? settle() : "the program is not running or not responding";
  }
  if (verb == "wait" && w[1] == "position") {
    // A song played from its start gets there in that time; the rest is to spare.
    return wait_for_position(to_seconds(w[2]), w.size() > 3 ? to_seconds(w[3]) : to_seconds(w[2]) + 10.0);
  }
  // Defaults to a 10 s limit.
  if (verb == "wait" && w[1] == "settled") return wait_until_settled(w.size() > 2 ? to_seconds(w[2]) : 10.0);
  if (verb == "wait") {
    if (w.size() == 2) {
      // A plain pause that does not wait for the program to become idle.
      std::this_thread::sleep_for(duration_of(to_seconds(w[1])));
      return "";
    }
    const double limit = w.size() > 3 ? to_seconds(w[3]) : 10.0;
    if (w[1] == "log") return poll(limit, [&] { return log_contains(w[2]); }) ? "" : "no such log line in time";
    std::error_code error;
    // The error_code overload reports false on failure, so an unreadable path keeps polling until
    // the limit.
    return poll(limit, [&] { return std::filesystem::exists(w[2], error); }) ? "" : "the file did not appear in time";
  }
  if (verb == "screenshot") {
    auto frame = display_.capture(response_ms);
    if (!frame) return "the program is not running or not responding";
    return write_png(*frame, w[1]) ? "" : "cannot write " + w[1];
  }
  if (verb == "registry") return set_registry(w);
  if (verb == "expect") {
    std::error_code error;
    if (w[1] == "file") return std::filesystem::exists(w[2], error) ? "" : "no such file";
    if (w[1] == "no-file") return std::filesystem::exists(w[2], error) ? "the file exists" : "";
    if (w[1] == "log") return log_contains(w[2]) ? "" : "no such log line";
    // Only the pixel form of expect remains here.
    auto frame = display_.capture(response_ms);
    if (!frame) return "the program is not running or not responding";
    const int x = to_int(w[2]), y = to_int(w[3]);
    if (!frame->bounds().contains({x, y})) return "the point is off the screen";
    // RRGGBB is read as hex and compared directly with the frame's pixel, e.g. ff0000 gives
    // 0xFF0000; a mismatch is reported in the same six-digit form.
    const Color want = static_cast<Color>(std::strtoul(w[4].c_str(), nullptr, 16));
    const Color got = frame->pixel(x, y);
    if (got == want) return "";
    char seen[16];
    std::snprintf(seen, sizeof seen, "%06X", got);
    return std::string("the pixel is ") + seen;
  }
  if (verb == "quit") {
    display_.request_quit();
    return "";
  }
  return "unknown step";
}

}  // namespace cadenzo::platform
