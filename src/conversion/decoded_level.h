#pragma once
// How loud a ring tone plays: its file read back through the program's own readers,
// as a phone's decoder reads it, and its peaks measured.
#include <functional>
#include <optional>

#include "base/wide_string.h"
#include "conversion/level_gain.h"

namespace cadenzo::conversion {

// Nothing when `stop_requested` said stop (asked before every step of decoding). A
// file no reader takes, or one without sound, measures as silence.
std::optional<DecodedLevel> measure_decoded_level(WStringView path, const std::function<bool()>& stop_requested);

}  // namespace cadenzo::conversion
