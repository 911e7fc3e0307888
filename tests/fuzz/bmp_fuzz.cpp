// BMP files, as colour bitmaps and as masks.
#include <cstdint>
#include <span>

#include "platform/gfx/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  cadenzo::platform::decode_bmp(file);
  cadenzo::platform::decode_bmp_mask(file);
  return 0;
}
