#pragma once
// 16-bit samples as the pipeline's chunks hold them: signed and little-endian.
#include <cstdint>

namespace cadenzo {

inline std::int16_t load_pcm16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

// Stores the low 16 bits of `sample`: the caller clamps it to -32768..32767 first.
inline void store_pcm16(std::uint8_t* at, std::int32_t sample) {
  const auto bits = static_cast<std::uint16_t>(sample);
  at[0] = static_cast<std::uint8_t>(bits & 0xFF);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
}

}  // namespace cadenzo
