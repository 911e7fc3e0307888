// Skin files: the check, then lookups anywhere in a file that passed it.
#include <cstdint>
#include <vector>

#include "skin/skin_image.h"
#include "tools/skinc/skin_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cadenzo;
  const SkinImage image(std::vector<std::uint8_t>(data, data + size));
  if (!image.valid()) return 0;
  // A valid image must take every lookup, and dumping walks all of it.
  image.find_node(image.form_root(), u"frmMain");
  if (image.kind_root()) image.find_record(image.kind_root(), skin_layout::Array::strings, u"Text");
  skinc::dump_json(image);
  return 0;
}
