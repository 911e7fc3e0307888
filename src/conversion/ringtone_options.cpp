/*
 * Maps each Level to its word in the CLI and settings, and back.
 */
#include "conversion/ringtone_options.h"

namespace cadenzo::conversion {

WStringView level_name(Level level) { return level == Level::loudness ? u"loudness" : u"peak"; }

std::optional<Level> level_named(WStringView name) {
  // Parsing ignores case, so "Peak" is accepted; any other word gives nullopt.
  const WString lower = to_lower(name);
  if (lower == u"peak") return Level::peak;
  if (lower == u"loudness") return Level::loudness;
  return std::nullopt;
}

}  // namespace cadenzo::conversion
