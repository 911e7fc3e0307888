/*
 * Renders values as UTF-16 text and hands it to a TextSink's write as one [begin, end) range. Most
 * overloads end in the WStringView one, which makes the single write call. Narrow text is widened
 * by to_wide, and integers go through render_int64 or std::to_string. Doubles go through
 * render_double, booleans through bool_name and keys through key_name.
 */
#include "base/text_sink.h"

#include <algorithm>
#include <cstdio>

namespace cadenzo {

WString render_int64(std::int64_t value) {
  if (value == 0) return u"0";
  WString digits;
  // Work on the magnitude as unsigned so the most negative value renders too.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Digits come out least significant first, so -120 builds "021", then "021-", and the reverse
  // gives "-120".
  while (magnitude) {
    digits.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  }
  if (value < 0) digits.push_back(u'-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

WString render_double(double value) {
  char buffer[512];
  // snprintf returns the length the full text would have, or a negative number on failure. That is
  // why n is clamped to what the buffer holds, and a failure gives empty text.
  const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  return to_wide(std::string_view(buffer, n > 0 ? std::min<size_t>(n, sizeof buffer - 1) : 0));
}

TextSink& operator<<(TextSink& sink, WStringView text) {
  sink.write(text.data(), text.data() + text.size());
  return sink;
}

// A null pointer writes nothing instead of building a view from it.
TextSink& operator<<(TextSink& sink, const char16_t* text) { return sink << WStringView(text ? text : u""); }

TextSink& operator<<(TextSink& sink, char16_t c) {
  sink.write(&c, &c + 1);
  return sink;
}

TextSink& operator<<(TextSink& sink, std::string_view text) { return sink << WStringView(to_wide(text)); }

// A null pointer writes nothing here too.
TextSink& operator<<(TextSink& sink, const char* text) { return sink << std::string_view(text ? text : ""); }

TextSink& operator<<(TextSink& sink, std::int64_t value) { return sink << WStringView(render_int64(value)); }

TextSink& operator<<(TextSink& sink, std::uint64_t value) {
  return sink << WStringView(to_wide(std::to_string(value)));
}

TextSink& operator<<(TextSink& sink, double value) { return sink << WStringView(render_double(value)); }

TextSink& operator<<(TextSink& sink, bool value) { return sink << bool_name(value); }

TextSink& operator<<(TextSink& sink, Key key) { return sink << key_name(key); }

TextSink& operator<<(TextSink& sink, platform::WindowHandle window) { return sink << window.value; }

}  // namespace cadenzo
