/*
 * Walks a Vorbis setup header's codebooks in the order and bit widths libvorbis reads them,
 * refusing a value-mapped book of dimension 0. Separately, it sets a decoder up once to see
 * whether the books build.
 */
#include "audio/readers/vorbis_setup_check.h"

#include <vorbis/codec.h>

#include <cstring>

namespace cadenzo::vorbis_check {

namespace {

// Bits as libogg's oggpack reads them: least significant first.
class Bits {
 public:
  Bits(const std::uint8_t* data, std::size_t size) : data_(data), bits_(size * 8) {}

  // False once the packet ends before `count` more bits.
  bool read(int count, std::uint32_t& value) {
    // at_ never passes bits_, so the difference cannot wrap.
    if (count < 0 || count > 32 || bits_ - at_ < static_cast<std::size_t>(count)) return false;
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i, ++at_) v |= static_cast<std::uint64_t>((data_[at_ / 8] >> (at_ % 8)) & 1) << i;
    value = static_cast<std::uint32_t>(v);
    return true;
  }
  bool skip(std::uint64_t count) {
    if (bits_ - at_ < count) return false;
    at_ += static_cast<std::size_t>(count);
    return true;
  }
  std::uint64_t left() const { return bits_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t bits_;
  std::size_t at_ = 0;
};

int ilog(std::uint32_t v) {
  int bits = 0;
  for (; v; v >>= 1) ++bits;
  return bits;
}

// libvorbis' _book_maptype1_quantvals: the greatest n with n^dim <= entries.
std::uint64_t maptype1_values(std::uint32_t entries, std::uint32_t dim) {
  // Binary search with mid rounded up, so low always moves. For example, 10 entries of dimension 2
  // give 3, since 9 <= 10 < 16. Stopping the power loop once it passes entries keeps the product
  // below 2^48.
  if (entries == 0) return 0;
  std::uint64_t low = 1, high = entries;  // low^dim <= entries always holds for low = 1
  while (low < high) {
    const std::uint64_t mid = low + (high - low + 1) / 2;
    std::uint64_t power = 1;
    bool over = false;
    for (std::uint32_t i = 0; i < dim && !over; ++i) {
      power *= mid;
      over = power > entries;
    }
    if (over)
      high = mid - 1;
    else
      low = mid;
  }
  return low;
}

// One codebook, as vorbis_staticbook_unpack reads it.
bool codebook_acceptable(Bits& bits) {
  std::uint32_t sync = 0, dim = 0, entries = 0, ordered = 0;
  if (!bits.read(24, sync) || sync != 0x564342 || !bits.read(16, dim) || !bits.read(24, entries)) return false;
  // Keeps dimension times entries below 2^24, so the value counts below cannot overflow.
  if (ilog(dim) + ilog(entries) > 24 || !bits.read(1, ordered)) return false;
  std::uint32_t value = 0;
  // One 5-bit length per entry; when the book is sparse, lengths are read only for used entries.
  if (ordered == 0) {
    std::uint32_t sparse = 0;
    if (!bits.read(1, sparse)) return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint32_t used = 1;
      if (sparse && !bits.read(1, used)) return false;
      if (used && !bits.read(5, value)) return false;
    }
  } else {
    // Ordered lengths are a start length, then run counts, each in ilog of the entries left. A run
    // past the end is refused.
    if (!bits.read(5, value)) return false;
    for (std::uint32_t i = 0; i < entries;) {
      std::uint32_t count = 0;
      if (!bits.read(ilog(entries - i), count) || count > entries - i) return false;
      i += count;
    }
  }
  std::uint32_t maptype = 0;
  if (!bits.read(4, maptype)) return false;
  if (maptype == 0) return true;
  if (maptype > 2) return false;
  // The dimension a value-mapped book is built and read by.
  if (dim == 0) return false;
  std::uint32_t quant_bits = 0, ignored = 0;
  if (!bits.read(32, ignored) || !bits.read(32, ignored) || !bits.read(4, quant_bits) || !bits.read(1, ignored)) {
    return false;
  }
  // Each value takes quant_bits + 1 bits, and all of them are skipped.
  const std::uint64_t values = maptype == 1 ? maptype1_values(entries, dim) : std::uint64_t{entries} * dim;
  return bits.skip(values * (quant_bits + 1));
}

}  // namespace

bool codebooks_acceptable(const std::uint8_t* setup, std::size_t size) {
  if (size < 7 || setup[0] != 5 || std::memcmp(setup + 1, "vorbis", 6) != 0) return false;
  Bits bits(setup + 7, size - 7);
  std::uint32_t books = 0;
  // The byte holds the number of books less one.
  if (!bits.read(8, books)) return false;
  // Each book starts where the previous one ended, so a book that cannot be walked stops the rest.
  for (std::uint32_t i = 0; i <= books; ++i) {
    if (!codebook_acceptable(bits)) return false;
  }
  return true;
}

// Runs the set-up that builds the codebooks, so a book that cannot build fails here.
bool decoder_builds(vorbis_info* info) {
  if (!info) return false;
  vorbis_dsp_state decoder;
  // On failure it has cleared what it made.
  if (vorbis_synthesis_init(&decoder, info) != 0) return false;
  vorbis_dsp_clear(&decoder);
  return true;
}

}  // namespace cadenzo::vorbis_check
