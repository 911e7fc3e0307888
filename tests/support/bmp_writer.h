#pragma once
// Small BMP files for tests and generated art: the platform's writer under the
// names tests use.
#include "platform/gfx/bmp_writer.h"

namespace cadenzo::testing_support {

using platform::PixelColor;
using platform::PixelGrey;
using platform::write_bmp1;
using platform::write_bmp24;
using platform::write_bmp8_grey;

}  // namespace cadenzo::testing_support
