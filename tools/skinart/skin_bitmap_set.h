#pragma once
// A skin picture's bitmap files from an RGBA image: BASE.bmp with the colour, and,
// unless every pixel is opaque, a mask: BASE_1.bmp when every pixel is either
// opaque or clear (hard edges), else BASE_8.bmp with each pixel's opacity. Clear
// pixels are white in the colour file, as 1-bit masks want. A mask file of the other
// kind left from an earlier run is removed, since the loader prefers "_1".
#include <filesystem>
#include <string>

#include "tools/skinart/rgba_image.h"

namespace cadenzo::skinart {

enum class MaskKind { none, one_bit, alpha };

MaskKind mask_kind_for(const RgbaImage& image);

// False with the reason in `error` when a file cannot be written.
bool write_bitmap_set(const RgbaImage& image, const std::filesystem::path& base, std::string& error);

}  // namespace cadenzo::skinart
