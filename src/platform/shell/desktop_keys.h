#pragma once
// What the desktop's keys do on the emulated device. Backends translate their own key
// codes to virtual keys (desktop F1 .. F12 as vk::f1 + n); this table says which of
// them the shell keeps for itself.
#include <cstdint>

#include "platform/system/device_profile.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform {

enum class KeyRole {
  device_key,  // goes to the focus window as itself
  soft_left,   // F1 on soft-key devices
  soft_right,  // F2 on soft-key devices
  back,        // Esc on the Smartphone
  rotate,      // F9: turns the screen a quarter
};

inline constexpr std::uint32_t rotate_key = vk::f1 + 8;  // F9

KeyRole desktop_key_role(std::uint32_t virtual_key, const DeviceProfile& profile);

}  // namespace cadenzo::platform
