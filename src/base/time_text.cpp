#include "base/time_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace cadenzo {

WString format_time(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also NaN
  // Whole tenths, half up, counted in milliseconds so that 12.35 is not 12.3499....
  const auto ms = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
  const std::int64_t tenths = (ms + 50) / 100;
  const std::int64_t whole = tenths / 10;
  const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60, t = tenths % 10;
  char text[48];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", h, m, s, t);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(whole / 60), s, t);
  }
  return to_wide(text);
}

namespace {

// Digits only, at most `max` of them; the value.
std::optional<std::int64_t> number(WStringView digits, std::size_t max) {
  if (digits.empty() || digits.size() > max) return std::nullopt;
  std::int64_t value = 0;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

WStringView trimmed(WStringView text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// The fraction after a decimal sign in milliseconds, rounded half up past the third
// digit: only the fourth digit decides, since the ones after it cannot reach half.
std::optional<std::int64_t> fraction_ms(WStringView digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t ms = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char16_t c = digits[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    if (i < 3) ms = ms * 10 + (c - u'0');
    if (i == 3 && c >= u'5') ++ms;
  }
  for (std::size_t i = digits.size(); i < 3; ++i) ms *= 10;
  return ms;
}

}  // namespace

std::optional<std::int64_t> parse_time_ms(WStringView text) {
  text = trimmed(text);
  std::int64_t fraction = 0;
  const std::size_t sign = text.find_first_of(u".,");
  if (sign != WStringView::npos) {
    const auto ms = fraction_ms(text.substr(sign + 1));
    if (!ms) return std::nullopt;
    fraction = *ms;
    text = text.substr(0, sign);
  }
  // The whole seconds: "s", "m:ss" or "h:mm:ss"; after a colon exactly two digits below 60.
  std::vector<WStringView> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(u':', start);
    parts.push_back(text.substr(start, colon == WStringView::npos ? WStringView::npos : colon - start));
    if (colon == WStringView::npos) break;
    start = colon + 1;
  }
  if (parts.size() > 3) return std::nullopt;
  if (parts.size() == 1 && parts[0].empty() && sign != WStringView::npos) return fraction;  // ".5"
  std::int64_t seconds = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool first = i == 0;
    const auto value = number(parts[i], first ? (parts.size() == 1 ? 9 : 6) : 2);
    if (!value || (!first && (parts[i].size() != 2 || *value >= 60))) return std::nullopt;
    seconds = seconds * 60 + *value;
  }
  return seconds * 1000 + fraction;
}

}  // namespace cadenzo
