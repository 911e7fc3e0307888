#pragma once
// The few things that differ between devices: optional system functions with
// substitutes, the device model from the OEM text (and the one model whose screen
// orientation needs correcting), the screen information the skin engine chooses
// form sizes by, and the processor class.
#include <cstdint>

#include "base/wide_string.h"
#include "platform/system/system_functions.h"
#include "platform/window/types.h"

namespace cadenzo {

inline constexpr std::uint32_t display_settings_record_size = 192;

// The device's optional functions, looked up once, with substitutes where absent.
class PlatformAdapter {
 public:
  PlatformAdapter();
  // Delivery of all hardware keys; the substitute remembers the flag and returns the
  // one remembered before.
  bool all_keys(bool enable);
  bool has_set_kernel_mode() const { return static_cast<bool>(functions_.set_kernel_mode); }
  std::int32_t change_display_settings(platform::DisplaySettings& settings, std::uint32_t flags);

 private:
  platform::SystemFunctions functions_;
  bool all_keys_flag_ = false;
};

PlatformAdapter& platform_adapter();

// The model, 1..9, from the start of the OEM information text; 0 for any other.
int device_type();
int device_type_for_oem_text(WStringView oem_text);

// Display-settings calls as the device would see them, for testing the rules.
std::int32_t substitute_change_display_settings(platform::DisplaySettings& settings, std::uint32_t flags);
// Wraps a real display-settings function with the orientation correction of type 8.
platform::ChangeDisplaySettingsFunction with_orientation_correction(platform::ChangeDisplaySettingsFunction inner);

// 0, 1, 2 or 3 quarter turns.
int screen_orientation();

struct ScreenInfo {
  int dpi = 0;  // vertical logical resolution
  int width = 0;
  int height = 0;
  int orientation = 0;
  platform::Size size() const { return {width, height}; }
};
ScreenInfo screen_info();

// 0, 1 (StrongARM) or 2 (XScale); the host has no such registers: always 0.
int processor_class();

}  // namespace cadenzo
