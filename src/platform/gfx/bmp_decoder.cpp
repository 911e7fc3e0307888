/*
 * Decodes BMP files into Bitmaps. read_header checks the file and info headers, picks the colour
 * masks, and reads the palette into a Header. decode_bmp then checks that uncompressed pixel data
 * fits before allocating, and hands the work to decode_plain or decode_rle. The mask and file
 * variants wrap decode_bmp: a mask averages each pixel's channels into one byte, and
 * mask_to_bitmap turns a mask back into grey. Errors are written through an optional string
 * pointer.
 */
#include "platform/gfx/bmp_decoder.h"

#include <algorithm>
#include <fstream>

#include "platform/system/byte_reader.h"

namespace cadenzo::platform {

namespace {

// These are values of the header's compression field; any other value is refused.
enum Compression : std::uint32_t { plain = 0, rle8 = 1, rle4 = 2, bitfields = 3, alpha_bitfields = 6 };

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // Scales the masked field to 0..255: with a 5-bit field and max 31, 31 gives 255 and 16 gives
  // 131. A channel with a zero mask always gives 0.
  int to8(std::uint32_t v) const { return max ? static_cast<int>(((v & mask) >> shift) * 255 / max) : 0; }
};

bool make_channel(std::uint32_t mask, Channel& channel) {
  channel = {};
  if (!mask) return true;
  channel.mask = mask;
  while (!((mask >> channel.shift) & 1)) ++channel.shift;
  // A contiguous run is all ones after the shift, so adding one clears every bit. 0x1F & 0x20 is
  // 0, but 0x5 (binary 101) & 0x6 is 4 and is refused.
  const std::uint32_t bits = mask >> channel.shift;
  if (bits & (bits + 1)) return false;  // not one contiguous run
  channel.max = bits;
  return true;
}

struct Header {
  int width = 0, height = 0;
  bool top_down = false;
  int bpp = 0;
  std::uint32_t compression = plain;
  std::uint32_t data_offset = 0;
  std::vector<Color> palette;
  Channel r, g, b;
};

bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool read_header(std::span<const std::uint8_t> file, Header& h, std::string* error) {
  ByteReader in(file);
  // 18 bytes cover the 14-byte file header and the info header's size field.
  if (in.size() < 18 || in.u8() != 'B' || in.u8() != 'M') return fail(error, "not a BMP file");
  in.seek(10);
  h.data_offset = in.u32();
  const std::uint32_t info_size = in.u32();
  // A 12-byte core header holds 16-bit sizes and has no compression or colour-count fields.
  const bool core = info_size == 12;
  if (!core && info_size != 40 && info_size != 52 && info_size != 56 && info_size != 108 && info_size != 124) {
    return fail(error, "unknown info header size");
  }
  // The whole info header must lie inside the file before any of its fields are read.
  if (!in.has(14, info_size)) return fail(error, "truncated info header");
  std::int64_t height;
  std::uint32_t colours_used = 0;
  std::uint16_t planes;
  if (core) {
    h.width = static_cast<int>(in.u16());
    // Core heights are unsigned, so a core bitmap is always bottom-up.
    height = in.u16();
    planes = in.u16();
    h.bpp = static_cast<int>(in.u16());
  } else {
    h.width = in.i32();
    height = in.i32();
    planes = in.u16();
    h.bpp = static_cast<int>(in.u16());
    h.compression = in.u32();
    in.skip(12);  // image size, resolution
    colours_used = in.u32();
  }
  if (planes != 1) return fail(error, "planes must be 1");
  // A negative height marks rows stored top to bottom.
  h.top_down = height < 0;
  if (height < 0) height = -height;
  // Because height is a 64-bit value, negating the most negative 32-bit height cannot overflow
  // before this range check.
  if (h.width <= 0 || h.width > bmp_max_side || height <= 0 || height > bmp_max_side) return fail(error, "bad size");
  h.height = static_cast<int>(height);
  switch (h.compression) {
    case plain:
      if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32) {
        return fail(error, "bad bit depth");
      }
      break;
    case rle8:
    case rle4:
      // RLE8 needs 8 bits per pixel and RLE4 needs 4, and both are accepted only bottom-up.
      if (h.bpp != (h.compression == rle8 ? 8 : 4)) return fail(error, "RLE with the wrong bit depth");
      if (h.top_down) return fail(error, "top-down RLE");
      break;
    case bitfields:
    case alpha_bitfields:
      if (h.bpp != 16 && h.bpp != 32) return fail(error, "bit fields need 16 or 32 bits");
      break;
    default: return fail(error, "unsupported compression");
  }
  // This is where a palette, or masks following a 40-byte header, begins.
  std::size_t after_header = 14 + info_size;
  // Masks: inside a V2+ header, after a plain one, or the defaults.
  std::uint32_t masks[3] = {0, 0, 0};
  if (h.compression == bitfields || h.compression == alpha_bitfields) {
    // A 40-byte header keeps its masks after itself, 12 bytes for three masks or 16 with alpha,
    // and any palette then starts after them.
    if (info_size == 40) {
      const std::size_t extra = h.compression == bitfields ? 12 : 16;
      if (!in.has(after_header, extra)) return fail(error, "truncated bit-field masks");
      after_header += extra;
    }
    // Offset 54 is 14 + 40, where the masks sit both right after a 40-byte header and inside a
    // larger one. The alpha mask is never read.
    in.seek(54);
    for (auto& mask : masks) mask = in.u32();
  } else if (h.bpp == 16) {
    // The default 16-bit layout is 5-5-5.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (h.bpp >= 24) {
    // 24 and 32 bits default to 8 bits per channel. Depths of 8 bits and fewer keep zero masks,
    // because their colours come from the palette.
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
  if (!make_channel(masks[0], h.r) || !make_channel(masks[1], h.g) || !make_channel(masks[2], h.b)) {
    return fail(error, "bit-field mask not contiguous");
  }
  if (h.bpp <= 8) {
    // A palette may list fewer colours than the depth allows but never more, so 8 bits allow at
    // most 256.
    const std::uint32_t most = 1u << h.bpp;
    const std::uint32_t count = colours_used ? colours_used : most;
    if (count > most) return fail(error, "palette too large");
    // Core palettes use 3-byte entries, and the others use 4 bytes with an unused fourth byte.
    const std::size_t entry = core ? 3 : 4;
    if (!in.has(after_header, count * entry)) return fail(error, "truncated palette");
    in.seek(after_header);
    h.palette.resize(count);
    for (Color& colour : h.palette) {
      const auto bgr = in.bytes(entry);
      // Entries are stored as blue, green, red.
      colour = rgb(bgr[2], bgr[1], bgr[0]);
    }
  }
  // Only the start of the pixel data is checked here. Its length is checked by plain_data_fits, or
  // while RLE data is decoded.
  if (h.data_offset >= in.size()) return fail(error, "pixel data outside the file");
  return true;
}

// An index past the palette gives 0 (black) instead of reading out of range.
Color from_palette(const Header& h, std::uint32_t index) { return index < h.palette.size() ? h.palette[index] : 0; }

// Rows are padded to 4 bytes, so 3 pixels at 24 bits take 9 bytes with a stride of 12.
std::uint64_t stride_of(const Header& h) { return ((static_cast<std::uint64_t>(h.width) * h.bpp + 31) / 32) * 4; }

// This counts the bytes that hold the row's pixels without padding: 3 pixels at 4 bits take 2
// bytes.
std::uint64_t row_bytes(const Header& h) { return (static_cast<std::uint64_t>(h.width) * h.bpp + 7) / 8; }

// Uncompressed rows must all be in the file (the last one may lack its padding).
bool plain_data_fits(std::span<const std::uint8_t> file, const Header& h) {
  // For 3 pixels at 24 bits and height 2, this needs 12 + 9 = 21 bytes from data_offset.
  return ByteReader(file).has(h.data_offset, stride_of(h) * (h.height - 1) + row_bytes(h));
}

void decode_plain(std::span<const std::uint8_t> file, const Header& h, Bitmap& out) {
  ByteReader in(file);
  const std::uint64_t stride = stride_of(h);
  for (int row = 0; row < h.height; ++row) {
    in.seek(h.data_offset + row * stride);
    // Checked once a row: the pixels below index inside it.
    const auto bytes = in.bytes(row_bytes(h));
    // A short row ends decoding, and the rows not reached stay black from construction.
    if (!in.ok()) return;
    const std::uint8_t* src = bytes.data();
    ByteReader pixels(bytes);  // 16 and 32 bits, one pixel after the other
    // In a bottom-up file the first stored row becomes the bitmap's last row.
    Color* dst = out.row(h.top_down ? row : h.height - 1 - row);
    for (int x = 0; x < h.width; ++x) {
      switch (h.bpp) {
        // The most significant bit is the leftmost pixel.
        case 1: dst[x] = from_palette(h, (src[x / 8] >> (7 - x % 8)) & 1); break;
        // The high nibble comes first, so an even x takes bits 4 to 7.
        case 4: dst[x] = from_palette(h, (src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: dst[x] = from_palette(h, src[x]); break;
        case 16:
        case 32: {
          // Pixels are taken in turn from a reader over the row and split by the channel masks.
          const std::uint32_t v = h.bpp == 16 ? pixels.u16() : pixels.u32();
          dst[x] = rgb(h.r.to8(v), h.g.to8(v), h.b.to8(v));
          break;
        }
        case 24: {
          const std::uint8_t* at = src + 3 * static_cast<std::size_t>(x);
          dst[x] = rgb(at[2], at[1], at[0]);
          break;
        }
      }
    }
  }
}

// Run-length data: rows bottom-up; pixels never written keep palette entry 0.
bool decode_rle(std::span<const std::uint8_t> file, const Header& h, Bitmap& out, std::string* error) {
  // Pixels skipped by deltas or by early line ends show palette entry 0.
  out.fill(from_palette(h, 0));
  const bool four = h.compression == rle4;
  ByteReader in(file);
  in.seek(h.data_offset);
  int x = 0, y = 0;
  // x stops at the width: pixels past the row's end are dropped.
  auto put = [&](std::uint32_t index) {
    if (x >= h.width) return;
    out.set_pixel(x, h.height - 1 - y, from_palette(h, index));
    ++x;
  };
  while (y < h.height) {
    if (in.remaining() < 2) return fail(error, "run-length data ends early");
    const std::uint32_t count = in.u8(), value = in.u8();
    if (count > 0) {
      // In RLE4 a run alternates the byte's high and low nibbles, so count 3 with value 0x12 gives
      // 1, 2, 1.
      for (std::uint32_t i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      // y may pass the height here, and the loop condition then ends decoding.
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // move right and up
      if (in.remaining() < 2) return fail(error, "run-length delta ends early");
      // A delta clamps x to the width. y moves upward in the image because rows are stored
      // bottom-up.
      x = std::min(h.width, x + static_cast<int>(in.u8()));
      y += static_cast<int>(in.u8());
    } else {  // literal pixels, padded to a 16-bit boundary
      // RLE4 literals pack two pixels to a byte, so 5 pixels take 3 bytes, followed by one pad
      // byte to reach an even count.
      const std::size_t size = four ? (value + 1) / 2 : value;
      const auto literal = in.bytes(size);
      if (!in.ok()) return fail(error, "run-length literal ends early");
      for (std::uint32_t i = 0; i < value; ++i) {
        const std::uint32_t byte = literal[four ? i / 2 : i];
        put(four ? (i % 2 ? byte & 0xF : byte >> 4) : byte);
      }
      if (size & 1) in.skip(1);
    }
  }
  // Filling the last row without an end-of-bitmap marker is accepted.
  return true;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::vector<std::uint8_t> bytes;
  if (!ok) return bytes;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only a read error marks failure here; reaching the end of the file is expected.
  ok = !in.bad();
  return bytes;
}

}  // namespace

std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file, std::string* error) {
  Header h;
  if (!read_header(file, h, error)) return std::nullopt;
  const bool run_length = h.compression == rle8 || h.compression == rle4;
  // Checked before the bitmap is made, so a short file cannot ask for a large one.
  if (!run_length && !plain_data_fits(file, h)) {
    fail(error, "truncated pixel data");
    return std::nullopt;
  }
  Bitmap out(h.width, h.height);
  if (run_length) {
    if (!decode_rle(file, h, out, error)) return std::nullopt;
  } else {
    decode_plain(file, h, out);
  }
  return out;
}

std::optional<AlphaMask> decode_bmp_mask(std::span<const std::uint8_t> file, std::string* error) {
  auto bitmap = decode_bmp(file, error);
  if (!bitmap) return std::nullopt;
  AlphaMask mask{bitmap->width(), bitmap->height(), {}};
  mask.values.reserve(bitmap->pixels().size());
  for (Color c : bitmap->pixels()) {
    // Takes the rounded mean of the three channels: 10, 11 and 11 give (32 + 1) / 3 = 11.
    mask.values.push_back(static_cast<std::uint8_t>((red_of(c) + green_of(c) + blue_of(c) + 1) / 3));
  }
  return mask;
}

std::optional<Bitmap> load_bmp_file(const std::filesystem::path& path, std::string* error) {
  bool ok = false;
  const auto bytes = read_file(path, ok);
  if (!ok) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return decode_bmp(bytes, error);
}

std::optional<AlphaMask> load_bmp_mask_file(const std::filesystem::path& path, std::string* error) {
  bool ok = false;
  const auto bytes = read_file(path, ok);
  if (!ok) {
    if (error) *error = "cannot read " + path.string();
    return std::nullopt;
  }
  return decode_bmp_mask(bytes, error);
}

Bitmap mask_to_bitmap(const AlphaMask& mask) {
  Bitmap out(mask.width, mask.height);
  // An invalid mask size gives an empty bitmap with nothing to write.
  if (out.empty()) return out;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      const int v = mask.at(x, y);
      out.set_pixel(x, y, rgb(v, v, v));
    }
  }
  return out;
}

}  // namespace cadenzo::platform
