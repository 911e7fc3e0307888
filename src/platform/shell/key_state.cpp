/*
 * Records held keys in a 256-entry table of atomic flags; codes from 256 up are dropped on write
 * and read as not held.
 */
#include "platform/shell/key_state.h"

#include <array>
#include <atomic>

namespace cadenzo::platform {

namespace {
std::array<std::atomic<bool>, 256> held{};
}

bool is_key_down(std::uint32_t virtual_key) { return virtual_key < held.size() && held[virtual_key].load(); }

void set_key_down(std::uint32_t virtual_key, bool down) {
  if (virtual_key < held.size()) held[virtual_key] = down;
}

}  // namespace cadenzo::platform
