#pragma once
// How a control follows its container's size along one axis. A layout query: it
// computes, it moves nothing. All arithmetic is integer, each product taken before its
// division, divisions truncating toward zero.
#include "base/wide_string.h"

namespace cadenzo {

enum class AnchorMode {
  min_side = 0,   // keeps its distance from the near edge
  both_side = 1,  // keeps both distances: grows with the container
  max_side = 2,   // keeps its distance from the far edge
  ratio = 3,      // scales position and length with the container
  center = 4,     // keeps its centre at the same fraction of the container
};

// "MIN_SIDE", "BOTH_SIDE", "MAX_SIDE", "RATIO", "CENTER", matched exactly; anything
// else is min_side.
AnchorMode anchor_mode_from_text(WStringView text);

struct AxisPlacement {
  int position = 0;
  int length = 0;
  bool operator==(const AxisPlacement&) const = default;
};

// `container` is the container's current length, `container_design` the length it was
// designed for. A design length of 0 makes ratio and center behave as min_side.
AxisPlacement place_on_axis(AnchorMode mode, int origin, int container, int container_design, int design_position,
                            int design_length);

}  // namespace cadenzo
