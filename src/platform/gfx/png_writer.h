#pragma once
// PNG files from bitmaps (screenshots). Safe from any thread.
#include <filesystem>
#include <optional>

#include "platform/gfx/bitmap.h"

namespace cadenzo::platform {

// Writes the bitmap (or the part `area` of it) as an 8-bit RGB PNG, replacing the
// file through a temporary one. False when it cannot be written.
bool write_png(const Bitmap& bitmap, const std::filesystem::path& path, std::optional<Rect> area = std::nullopt);

// Reads a PNG written by write_png (or any 8-bit RGB/RGBA PNG) back; for tests and
// the script driver's pixel checks.
std::optional<Bitmap> read_png(const std::filesystem::path& path);

}  // namespace cadenzo::platform
