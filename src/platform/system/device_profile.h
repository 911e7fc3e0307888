#pragma once
// The emulated handheld: which kind of device it is, its screen and the texts the
// system reports about itself. Fixed at start from command-line options and the
// environment; only the screen's orientation changes later (rotation).
#include <string>
#include <string_view>
#include <vector>

namespace cadenzo::platform {

enum class DeviceKind {
  pocket_pc,            // touch screen, classic menu bar, OS major version 4
  pocket_pc_soft_keys,  // touch screen, two soft keys, OS major version 5
  smartphone,           // keys only, two soft keys
};

struct DeviceProfile {
  DeviceKind kind = DeviceKind::pocket_pc_soft_keys;
  int os_major_version = 5;
  int screen_width = 480;  // in the current orientation
  int screen_height = 640;
  int dpi = 192;                 // vertical dots per inch
  int orientation = 0;           // quarter turns from the natural orientation: 0..3
  int zoom = 1;                  // desktop pixels per device pixel (SDL window only)
  std::u16string oem_text;       // the system's OEM information text
  std::u16string platform_type;  // "PocketPC" or "SmartPhone"
};

// Name used on the command line and by tools: "pocketpc", "pocketpc5", "smartphone".
std::string_view device_kind_name(DeviceKind kind);
bool parse_device_kind(std::string_view name, DeviceKind& kind);

// The profile a device kind has unless options say otherwise.
DeviceProfile default_profile(DeviceKind kind);

// The process-wide profile. Read from any thread; changed only on the UI thread.
const DeviceProfile& device_profile();
void set_device_profile(const DeviceProfile& profile);

// Takes the device options out of `args` (--device=, --screen=WxH, --dpi=, --oem=,
// --os-major=, --zoom=), after applying the environment (CADENZO_DEVICE,
// CADENZO_SCREEN, CADENZO_DPI, CADENZO_OEM, CADENZO_ZOOM); options win over the
// environment. Stops at "--". On a malformed value returns false with `error` set.
bool configure_device_profile(std::vector<std::string>& args, std::string& error);

// Turns the screen a quarter forward or to the given orientation (0..3), swapping
// width and height as needed.
void set_screen_orientation(int orientation);

}  // namespace cadenzo::platform
