/*
 * Parses anchor names and places a control on one axis from its design position and length.
 */
#include "skin/anchor_layout.h"

#include <array>
#include <cstdint>

namespace cadenzo {

AnchorMode anchor_mode_from_text(WStringView text) {
  static constexpr std::array<std::pair<WStringView, AnchorMode>, 5> names{{
      {u"MIN_SIDE", AnchorMode::min_side},
      {u"BOTH_SIDE", AnchorMode::both_side},
      {u"MAX_SIDE", AnchorMode::max_side},
      {u"RATIO", AnchorMode::ratio},
      {u"CENTER", AnchorMode::center},
  }};
  for (const auto& [name, mode] : names) {
    if (name == text) return mode;
  }
  return AnchorMode::min_side;
}

AxisPlacement place_on_axis(AnchorMode mode, int origin, int container, int container_design, int design_position,
                            int design_length) {
  // 64 bits for the products, so large screens cannot overflow before the division.
  const std::int64_t size = container, design = container_design;
  switch (mode) {
    // The length grows by the container's growth: designed for 100, now 150, a length of 20
    // becomes 70.
    case AnchorMode::both_side: return {origin + design_position, static_cast<int>(design_length + (size - design))};
    // The position moves by the growth: designed for 100, now 150, origin 0, position 80 becomes
    // 130.
    case AnchorMode::max_side: return {static_cast<int>(origin + size - design + design_position), design_length};
    case AnchorMode::ratio:
      // A design length of 0 leaves the switch and takes the min_side placement below.
      if (design == 0) break;
      {
        // The end is scaled on its own and the start subtracted, so a control ending where another
        // starts gets the same rounded edge. Designed for 100, now 150, position 10 and length 15:
        // start 15, end 150*25/100 = 37, length 22.
        const std::int64_t start = size * design_position / design;
        const std::int64_t end = size * (design_position + std::int64_t{design_length}) / design;
        return {static_cast<int>(origin + start), static_cast<int>(end - start)};
      }
    case AnchorMode::center:
      if (design == 0) break;
      // The centre is scaled: position 10, length 20 gives centre 20, scaled to 30 at 150 of 100,
      // so position 20.
      return {static_cast<int>(origin + size * (design_position + design_length / 2) / design - design_length / 2),
              design_length};
    case AnchorMode::min_side: break;
  }
  return {origin + design_position, design_length};
}

}  // namespace cadenzo
