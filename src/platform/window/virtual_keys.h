#pragma once
// The handheld's virtual-key codes, as key messages carry them in wparam.
#include <cstdint>

namespace cadenzo::platform::vk {
inline constexpr std::uint32_t back = 8;
inline constexpr std::uint32_t tab = 9;
inline constexpr std::uint32_t enter = 13;
inline constexpr std::uint32_t shift = 16;
inline constexpr std::uint32_t control = 17;
inline constexpr std::uint32_t menu = 18;  // Alt
inline constexpr std::uint32_t escape = 27;
inline constexpr std::uint32_t space = 32;
inline constexpr std::uint32_t prior = 33;  // Page Up
inline constexpr std::uint32_t next = 34;   // Page Down
inline constexpr std::uint32_t end = 35;
inline constexpr std::uint32_t home = 36;
inline constexpr std::uint32_t left = 37;
inline constexpr std::uint32_t up = 38;
inline constexpr std::uint32_t right = 39;
inline constexpr std::uint32_t down = 40;
inline constexpr std::uint32_t insert = 45;
inline constexpr std::uint32_t del = 46;
inline constexpr std::uint32_t digit_0 = 48;   // '0' .. '9' are 48 .. 57
inline constexpr std::uint32_t letter_a = 65;  // 'A' .. 'Z' are 65 .. 90
inline constexpr std::uint32_t apps = 93;      // the context-menu key
inline constexpr std::uint32_t f1 = 112;       // F1 .. F24 follow on
inline constexpr std::uint32_t f3 = 114;       // the phone's talk key
inline constexpr std::uint32_t f4 = 115;       // the phone's end key
}  // namespace cadenzo::platform::vk
