#include "cli/time_argument.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace cadenzo::cli {
namespace {

std::optional<double> parse_number(std::string_view text, bool whole) {
  if (text.empty() || !(text.front() >= '0' && text.front() <= '9')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (whole && value != std::floor(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_time(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() > 3) return std::nullopt;
  double total = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const auto value = parse_number(parts[i], !last);
    if (!value) return std::nullopt;
    // Every part after the first counts within its unit.
    if (i > 0 && *value >= 60) return std::nullopt;
    total = total * 60 + *value;
  }
  return total;
}

}  // namespace cadenzo::cli
