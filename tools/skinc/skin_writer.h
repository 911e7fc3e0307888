#pragma once
// Lays a skin model out as a skin file: header, name area, one pool of names and
// string values (each text stored once, those with 16-bit offsets first), sorted
// property arrays and balanced trees. The same model always gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinc/skin_model.h"

namespace cadenzo::skinc {

struct WriteResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success; names the form, control and property at fault
};

WriteResult write_skin(const SkinModel& model);

}  // namespace cadenzo::skinc
