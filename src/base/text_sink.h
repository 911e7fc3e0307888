#pragma once
// Where diagnostic and file text goes, and how values are written to it. A sink adds
// nothing of its own: callers write their separators and line ends.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/key_code.h"
#include "base/wide_string.h"
#include "platform/window/types.h"

namespace cadenzo {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(const char16_t* begin, const char16_t* end) = 0;
  virtual void flush() = 0;
};

// Swallows everything.
class NullSink : public TextSink {
 public:
  void write(const char16_t*, const char16_t*) override {}
  void flush() override {}
};

// Renderings. Integers in decimal ("%d"), 64-bit ones too; doubles as "%f" (six
// decimals); booleans "true"/"false"; key codes by name; 8-bit text widened.
TextSink& operator<<(TextSink& sink, WStringView text);
TextSink& operator<<(TextSink& sink, const char16_t* text);
TextSink& operator<<(TextSink& sink, char16_t c);
TextSink& operator<<(TextSink& sink, std::string_view text);
TextSink& operator<<(TextSink& sink, const char* text);
TextSink& operator<<(TextSink& sink, std::int64_t value);
TextSink& operator<<(TextSink& sink, std::uint64_t value);
TextSink& operator<<(TextSink& sink, double value);
TextSink& operator<<(TextSink& sink, bool value);
TextSink& operator<<(TextSink& sink, Key key);
TextSink& operator<<(TextSink& sink, platform::WindowHandle window);  // signed decimal

inline TextSink& operator<<(TextSink& sink, const WString& text) { return sink << WStringView(text); }
inline TextSink& operator<<(TextSink& sink, const std::string& text) { return sink << std::string_view(text); }

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t> &&
         !std::same_as<T, std::int64_t> && !std::same_as<T, std::uint64_t>) TextSink&
operator<<(TextSink& sink, T value) {
  if constexpr (std::is_signed_v<T>) {
    return sink << static_cast<std::int64_t>(value);
  } else {
    return sink << static_cast<std::uint64_t>(value);
  }
}

// The renderings as text, for callers that build strings.
WString render_int64(std::int64_t value);
WString render_double(double value);

}  // namespace cadenzo
