/*
 * Gathers device-specific behaviour. A single PlatformAdapter, built on first use, holds the
 * platform's optional system functions and supplies substitutes for absent ones. The device model
 * comes from matching the OEM text against a fixed table. On a type 8 device, the adapter wraps
 * the real display-settings function so orientation values are corrected a quarter turn.
 * screen_orientation asks through the adapter and turns the answer into quarter turns, and
 * screen_info joins that with the device profile.
 */
#include "base/device_quirks.h"

#include "platform/system/device_profile.h"

namespace cadenzo {

namespace {

namespace fields = platform::display_fields;
namespace request = platform::display_request;
namespace result = platform::display_result;

constexpr int moto_q = 8;

struct DeviceRow {
  int type;
  WStringView name;
};

constexpr DeviceRow devices[] = {
    {1, u"Compaq iPAQ H3800"}, {2, u"Compale P6C"},  {3, u"Typhoon"}, {4, u"Toshiba e310"}, {5, u"Toshiba e330"},
    {6, u"Toshiba e740"},      {7, u"Toshiba e750"}, {8, u"MotoQ"},   {9, u"SGH-i607"},
};

// Steps an orientation one place through the cycle 0, 1, 2, 4 and leaves other values unchanged.
// quarter_back undoes it exactly.
std::uint32_t quarter_forward(std::uint32_t orientation) {
  switch (orientation) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 4: return 0;
    default: return orientation;
  }
}

std::uint32_t quarter_back(std::uint32_t orientation) {
  switch (orientation) {
    case 0: return 4;
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return orientation;
  }
}

}  // namespace

// The wrapping happens once here, so every later display-settings call goes through the
// correction. device_type is only consulted when a real function exists.
PlatformAdapter::PlatformAdapter() : functions_(platform::system_functions()) {
  if (functions_.change_display_settings && device_type() == moto_q) {
    functions_.change_display_settings = with_orientation_correction(functions_.change_display_settings);
  }
}

bool PlatformAdapter::all_keys(bool enable) {
  if (functions_.all_keys) return functions_.all_keys(enable);
  // The substitute only remembers the flag and returns the flag held before the call. Calls with
  // true and then false return false and then true.
  const bool previous = all_keys_flag_;
  all_keys_flag_ = enable;
  return previous;
}

std::int32_t PlatformAdapter::change_display_settings(platform::DisplaySettings& settings, std::uint32_t flags) {
  if (functions_.change_display_settings) return functions_.change_display_settings(settings, flags);
  return substitute_change_display_settings(settings, flags);
}

PlatformAdapter& platform_adapter() {
  static PlatformAdapter adapter;
  return adapter;
}

int device_type_for_oem_text(WStringView oem) {
  for (const auto& row : devices) {
    // A row matches when the OEM text begins with its name, and the first matching row wins.
    if (oem.substr(0, row.name.size()) != row.name) continue;
    // The MotoQ reports exactly its name; longer texts are other models.
    if (row.type == moto_q && oem.size() > 5) return 0;
    return row.type;
  }
  return 0;
}

int device_type() {
  static const int type = device_type_for_oem_text(platform::device_profile().oem_text);
  return type;
}

std::int32_t substitute_change_display_settings(platform::DisplaySettings& settings, std::uint32_t flags) {
  // A record smaller than the expected size is refused before any field is read.
  if (settings.size < display_settings_record_size) return result::bad_param;
  // This stands in for a device fixed at orientation 0. Set succeeds only for that state, and any
  // flags other than test or set give bad_flags.
  if (flags == request::test) {
    if (settings.fields == fields::query_orientation || settings.fields == 1) {
      settings.orientation = 0;
      return result::successful;
    }
    return result::failed;
  }
  if (flags == request::set) {
    return settings.fields == 1 && settings.orientation == 0 ? result::successful : result::failed;
  }
  return result::bad_flags;
}

platform::ChangeDisplaySettingsFunction with_orientation_correction(platform::ChangeDisplaySettingsFunction inner) {
  return [inner](platform::DisplaySettings& settings, std::uint32_t flags) -> std::int32_t {
    if (settings.size < display_settings_record_size) return result::bad_param;
    // Only a request for the orientation field alone is corrected. Combined requests pass through
    // untouched.
    const bool orientation_only = settings.fields == fields::orientation;
    // Set is tested as a bit but test is compared exactly. For example, setting 2 sends 4 to the
    // device, and a test that reports 4 returns 2.
    if (orientation_only && (flags & request::set)) settings.orientation = quarter_forward(settings.orientation);
    const std::int32_t outcome = inner(settings, flags);
    if (orientation_only && flags == request::test) settings.orientation = quarter_back(settings.orientation);
    return outcome;
  };
}

int screen_orientation() {
  platform::DisplaySettings settings;
  settings.size = display_settings_record_size;
  settings.fields = fields::orientation;
  if (platform_adapter().change_display_settings(settings, request::test) != result::successful) return 0;
  // The values 1, 2 and 4 become 1, 2 and 3 quarter turns. Any other value, or a failed test,
  // counts as 0.
  switch (settings.orientation) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 0;
  }
}

ScreenInfo screen_info() {
  const auto& profile = platform::device_profile();
  return ScreenInfo{profile.dpi, profile.screen_width, profile.screen_height, screen_orientation()};
}

int processor_class() { return 0; }

}  // namespace cadenzo
