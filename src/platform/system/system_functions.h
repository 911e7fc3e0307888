#pragma once
// Optional system functions that only some devices have. The program looks them up at
// run time and uses its own substitutes when they are absent; a platform service that
// can really do the job (the display shell, for rotation) installs itself here.
#include <cstdint>
#include <functional>
#include <string_view>

namespace cadenzo::platform {

// The part of the display-settings record the program exchanges.
struct DisplaySettings {
  std::uint32_t size = 0;         // bytes the caller says the record has
  std::uint32_t fields = 0;       // which fields are meant (flags below)
  std::uint32_t orientation = 0;  // 0, 1 (90 degrees), 2 (180), 4 (270)
};

namespace display_fields {
inline constexpr std::uint32_t orientation = 0x00800000;        // the orientation field
inline constexpr std::uint32_t query_orientation = 0x01000000;  // ask which orientations exist
}  // namespace display_fields

namespace display_request {
inline constexpr std::uint32_t set = 0x40000000;   // apply the record
inline constexpr std::uint32_t test = 0x00000002;  // only read back / try
}  // namespace display_request

// Results of a display-settings call.
namespace display_result {
inline constexpr std::int32_t successful = 0;
inline constexpr std::int32_t failed = -1;
inline constexpr std::int32_t bad_flags = -4;
inline constexpr std::int32_t bad_param = -5;
}  // namespace display_result

using ChangeDisplaySettingsFunction = std::function<std::int32_t(DisplaySettings& settings, std::uint32_t flags)>;
using AllKeysFunction = std::function<bool(bool all_keys)>;
using SetKernelModeFunction = std::function<bool(bool kernel_mode)>;

// The named functions of the device's core library; an empty function is absent.
struct SystemFunctions {
  ChangeDisplaySettingsFunction change_display_settings;  // "ChangeDisplaySettingsEx"
  AllKeysFunction all_keys;                               // "AllKeys"
  SetKernelModeFunction set_kernel_mode;                  // "SetKMode"
};

// The current table; installers call it on the UI thread before the program starts.
SystemFunctions& system_functions();

}  // namespace cadenzo::platform
