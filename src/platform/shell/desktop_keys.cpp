/*
 * Decides which role the shell gives a desktop virtual key, depending on the emulated device's
 * kind.
 */
#include "platform/shell/desktop_keys.h"

namespace cadenzo::platform {

KeyRole desktop_key_role(std::uint32_t virtual_key, const DeviceProfile& profile) {
  const bool soft_keys = profile.kind != DeviceKind::pocket_pc;
  // This is checked first, so the rotate key rotates on every device kind, including Pocket PC.
  if (virtual_key == rotate_key) return KeyRole::rotate;
  if (soft_keys && virtual_key == vk::f1) return KeyRole::soft_left;
  if (soft_keys && virtual_key == vk::f1 + 1) return KeyRole::soft_right;
  if (profile.kind == DeviceKind::smartphone && virtual_key == vk::escape) return KeyRole::back;
  return KeyRole::device_key;
}

}  // namespace cadenzo::platform
