/*
 * Keeps one process-wide device profile in a function-local static, which starts as the soft-key
 * Pocket PC defaults. configure_device_profile works on a copy: it applies the environment
 * variables first, then the command-line options with any device option moved to the front. It
 * stores the copy and the leftover arguments only when every value parsed. A device setting resets
 * the whole profile to that kind's defaults, keeping only the OEM text and zoom, so it has to come
 * before the size and dpi settings.
 */
#include "platform/system/device_profile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

DeviceProfile& mutable_profile() {
  static DeviceProfile profile = default_profile(DeviceKind::pocket_pc_soft_keys);
  return profile;
}

// Accepts only a whole, positive decimal int; trailing characters, empty text, "0" and "-3" all
// fail and leave `value` untouched.
bool parse_number(std::string_view text, int& value) {
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || parsed <= 0) return false;
  value = parsed;
  return true;
}

// "640x480" gives 640 by 480; a missing 'x' or a side that is not a positive number fails, though
// the width may already have been written.
bool parse_size(std::string_view text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  return parse_number(text.substr(0, x), width) && parse_number(text.substr(x + 1), height);
}

// Applies one setting by name; `source` names it in error messages.
bool apply(DeviceProfile& profile, std::string_view name, std::string_view value, std::string& error) {
  bool ok = true;
  if (name == "device") {
    DeviceKind kind{};
    ok = parse_device_kind(value, kind);
    if (ok) {
      const auto oem = profile.oem_text;
      const auto zoom = profile.zoom;
      profile = default_profile(kind);
      profile.oem_text = oem;
      profile.zoom = zoom;
    }
  } else if (name == "screen") {
    ok = parse_size(value, profile.screen_width, profile.screen_height);
  } else if (name == "dpi") {
    ok = parse_number(value, profile.dpi);
  } else if (name == "zoom") {
    // Zoom must lie in 1..8.
    ok = parse_number(value, profile.zoom) && profile.zoom <= 8;
  } else if (name == "os-major") {
    ok = parse_number(value, profile.os_major_version);
  } else if (name == "oem") {
    // Any text is taken as the OEM string, so this setting never fails.
    profile.oem_text = utf8_to_utf16(value);
  }
  if (!ok) error = "bad value for " + std::string(name) + ": '" + std::string(value) + "'";
  return ok;
}

}  // namespace

std::string_view device_kind_name(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::pocket_pc: return "pocketpc";
    case DeviceKind::pocket_pc_soft_keys: return "pocketpc5";
    case DeviceKind::smartphone: return "smartphone";
  }
  // Reached only for a value outside the three enumerators.
  return "pocketpc5";
}

bool parse_device_kind(std::string_view name, DeviceKind& kind) {
  for (auto candidate : {DeviceKind::pocket_pc, DeviceKind::pocket_pc_soft_keys, DeviceKind::smartphone}) {
    if (device_kind_name(candidate) == name) {
      kind = candidate;
      return true;
    }
  }
  return false;
}

DeviceProfile default_profile(DeviceKind kind) {
  DeviceProfile profile;
  profile.kind = kind;
  switch (kind) {
    case DeviceKind::pocket_pc:
      profile.os_major_version = 4;
      profile.screen_width = 240;
      profile.screen_height = 320;
      profile.dpi = 96;
      profile.platform_type = u"PocketPC";
      break;
    case DeviceKind::pocket_pc_soft_keys:
      profile.os_major_version = 5;
      profile.screen_width = 480;
      profile.screen_height = 640;
      profile.dpi = 192;
      profile.platform_type = u"PocketPC";
      break;
    case DeviceKind::smartphone:
      profile.os_major_version = 5;
      profile.screen_width = 240;
      profile.screen_height = 320;
      profile.dpi = 131;
      profile.platform_type = u"SmartPhone";
      break;
  }
  profile.oem_text = u"Cadenzo Desktop";
  return profile;
}

const DeviceProfile& device_profile() { return mutable_profile(); }

void set_device_profile(const DeviceProfile& profile) { mutable_profile() = profile; }

bool configure_device_profile(std::vector<std::string>& args, std::string& error) {
  DeviceProfile profile = mutable_profile();
  // The device kind first, so that explicit sizes refine its defaults.
  static constexpr std::pair<const char*, const char*> environment[] = {
      {"CADENZO_DEVICE", "device"}, {"CADENZO_SCREEN", "screen"}, {"CADENZO_DPI", "dpi"},
      {"CADENZO_OEM", "oem"},       {"CADENZO_ZOOM", "zoom"},
  };
  for (auto [variable, name] : environment) {
    const char* value = std::getenv(variable);
    // An unset or empty variable is skipped; for a bad one the error names the variable, as in
    // "CADENZO_DPI: bad value for dpi: 'x'".
    if (value && *value && !apply(profile, name, value, error)) {
      error = std::string(variable) + ": " + error;
      return false;
    }
  }
  std::vector<std::string> rest;
  std::vector<std::pair<std::string, std::string>> options;
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& arg = *it;
    if (arg == "--") {
      // What follows is not an option, whatever it looks like.
      rest.insert(rest.end(), it, args.end());
      break;
    }
    const auto eq = arg.find('=');
    // Only the "--name=value" form counts as an option; "--dpi" without '=' or "-dpi=96" yields an
    // empty name and stays in the arguments.
    const std::string name = arg.rfind("--", 0) == 0 && eq != std::string::npos ? arg.substr(2, eq - 2) : "";
    if (name == "device" || name == "screen" || name == "dpi" || name == "oem" || name == "os-major" ||
        name == "zoom") {
      options.emplace_back(name, arg.substr(eq + 1));
    } else {
      rest.push_back(arg);
    }
  }
  // Puts device options first while keeping the order otherwise, so "--dpi=200
  // --device=smartphone" ends with dpi 200 rather than the smartphone's 131; a command-line device
  // still resets sizes taken from the environment.
  std::stable_partition(options.begin(), options.end(), [](const auto& o) { return o.first == "device"; });
  for (const auto& [name, value] : options) {
    if (!apply(profile, name, value, error)) return false;
  }
  // Reached only when every setting applied; any failure above leaves both the stored profile and
  // `args` as they were.
  mutable_profile() = profile;
  args = std::move(rest);
  return true;
}

void set_screen_orientation(int orientation) {
  auto& profile = mutable_profile();
  // Keeps the two low bits, so 5 becomes 1 and -1 becomes 3.
  orientation &= 3;
  // Only a change between even and odd orientations swaps the sides: 0 to 1 turns 480x640 into
  // 640x480, while 1 to 3 leaves it.
  if ((orientation & 1) != (profile.orientation & 1)) std::swap(profile.screen_width, profile.screen_height);
  profile.orientation = orientation;
}

}  // namespace cadenzo::platform
