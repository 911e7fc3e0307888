#pragma once
// Value types shared by the window system and everything drawn on it.
#include <compare>
#include <cstdint>
#include <functional>

namespace cadenzo::platform {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Left and top inside, right and bottom outside.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  static Rect from(Point origin, Size size) {
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
  }
};

Rect intersect(const Rect& a, const Rect& b);  // empty when they do not meet
Rect unite(const Rect& a, const Rect& b);      // smallest cover; an empty side is ignored

// A window anywhere: in this process or, for the window enumeration, in another copy
// of the program. The value is what logs print.
struct WindowHandle {
  std::int64_t value = 0;
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const WindowHandle&) const = default;
};

using ThreadId = std::uint32_t;  // the kernel's thread id
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using MessageResult = std::intptr_t;

struct Message {
  WindowHandle window;  // none for thread messages
  std::uint32_t id = 0;
  WParam wparam = 0;
  LParam lparam = 0;
};

// A window procedure: called on the window's own thread for every message it gets.
using WindowProcedure = std::function<MessageResult(WindowHandle, std::uint32_t, WParam, LParam)>;

// Two 16-bit halves in one parameter, low first, as messages carry coordinates.
inline LParam make_lparam(int low, int high) {
  return static_cast<LParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline int low_word(std::uintptr_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
inline int high_word(std::uintptr_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

}  // namespace cadenzo::platform

template <>
struct std::hash<cadenzo::platform::WindowHandle> {
  size_t operator()(const cadenzo::platform::WindowHandle& h) const noexcept {
    return std::hash<std::int64_t>()(h.value);
  }
};
