#pragma once
// Which keys are held down, as the shell has passed them on. Any thread.
#include <cstdint>

namespace cadenzo::platform {

bool is_key_down(std::uint32_t virtual_key);
void set_key_down(std::uint32_t virtual_key, bool down);

}  // namespace cadenzo::platform
