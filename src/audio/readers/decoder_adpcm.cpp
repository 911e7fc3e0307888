/*
 * Decodes whole Microsoft ADPCM blocks into 16-bit PCM. transform cuts the input into blocks of
 * the chunk's block alignment. decode_block reads each block's preamble, writes the two starting
 * samples, then expands every nibble through a Channel predictor. Each block gets a fresh Channel
 * pair, so nothing carries over from one block to the next.
 */
#include "audio/readers/decoder_adpcm.h"

#include <algorithm>
#include <cstring>

#include "audio/core/pcm16.h"

namespace cadenzo {
namespace {

constexpr int adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
// Far above anything a real encoder produces; keeps damaged blocks from overflowing.
constexpr std::int32_t max_delta = 1 << 20;

struct Channel {
  int coef1 = 0, coef2 = 0;
  std::int32_t delta = 0;
  std::int32_t sample1 = 0, sample2 = 0;

  // Predicts from the last two samples, adds the step times the signed nibble, and clamps to 16
  // bits. It then scales the step by the nibble's adaptation factor. For example, delta 16 with
  // nibble 9 (-7) adds -112, and 614 * 16 = 9824 gives a new delta of 38.
  std::int16_t decode(int nibble) {
    const int signed_nibble = nibble >= 8 ? nibble - 16 : nibble;
    const std::int32_t predicted = (sample1 * coef1 + sample2 * coef2) >> 8;
    const std::int64_t value = std::int64_t{predicted} + std::int64_t{delta} * signed_nibble;
    const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -32768, 32767));
    sample2 = sample1;
    sample1 = clamped;
    const std::int64_t scaled = std::int64_t{adaptation[nibble]} * delta;
    // A product under 4096 would leave a step under 16, so 16 is the floor; the cap bounds the
    // step on damaged data.
    delta = scaled < 4096 ? 16 : static_cast<std::int32_t>(std::min<std::int64_t>(scaled >> 8, max_delta));
    return static_cast<std::int16_t>(clamped);
  }
};

void put(std::uint8_t* out, std::size_t index, std::int32_t value) { store_pcm16(out + 2 * index, value); }

// One block into s x c samples; false (output left silent) for a bad predictor.
bool decode_block(const std::uint8_t* block, std::uint32_t align, int c, std::uint32_t s, std::uint8_t* out) {
  Channel ch[2];
  for (int i = 0; i < c; ++i) {
    const int predictor = block[i];
    // Only the seven standard predictors can be looked up. A bad one leaves the block as the zeros
    // that transform wrote.
    if (predictor > 6) return false;
    ch[i].coef1 = coefficients[predictor][0];
    ch[i].coef2 = coefficients[predictor][1];
    // The preamble holds c predictor bytes, then c deltas, c first samples and c second samples of
    // 16 bits each. With c = 2 the nibbles start at byte 14.
    ch[i].delta = load_pcm16(block + c + 2 * i);
    ch[i].sample1 = load_pcm16(block + 3 * c + 2 * i);
    ch[i].sample2 = load_pcm16(block + 5 * c + 2 * i);
  }
  std::size_t n = 0;
  // sample2 is the older of the two and comes first in time.
  for (int i = 0; i < c; ++i) put(out, n++, ch[i].sample2);
  for (int i = 0; i < c; ++i) put(out, n++, ch[i].sample1);
  // Each byte: two samples of a mono block, or one frame (left high, right low).
  const std::size_t total = std::size_t{s} * c;
  for (std::uint32_t at = 7u * c; at < align && n < total; ++at) {
    const std::uint8_t byte = block[at];
    put(out, n, ch[0].decode(byte >> 4));
    ++n;
    if (n < total) {
      // For mono, c - 1 is 0, so both nibbles go to the one channel.
      put(out, n, ch[c - 1].decode(byte & 0x0F));
      ++n;
    }
  }
  return true;
}

}  // namespace

std::uint32_t DecoderADPCM::samples_per_block(std::uint32_t block_align, std::uint32_t channels) {
  if (channels == 0 || block_align < 7 * channels) return 0;
  // Each byte after the preamble holds two nibbles. For example, 256 bytes mono gives (256 - 7) *
  // 2 + 2 = 500 samples.
  return (block_align - 7 * channels) * 8 / (channels * 4) + 2;
}

AudioChunk DecoderADPCM::transform(const AudioChunk& input) {
  const int c = input.channels;
  // The block alignment travels in the chunk's extra field. A negative value counts as zero and
  // yields an empty chunk.
  const auto align = static_cast<std::uint32_t>(std::max(input.extra, 0));
  if ((c != 1 && c != 2) || align == 0) return {};
  const std::uint32_t s = samples_per_block(align, c);
  // A trailing partial block is dropped.
  const std::uint32_t blocks = input.data.length() / align;
  if (s == 0 || blocks == 0) return {};
  const std::uint32_t block_bytes = s * c * 2;
  SharedBuffer out = SharedBuffer::allocate(blocks * block_bytes);
  std::uint8_t* bytes = out.writable();
  // Zeroing first is what makes a rejected block come out silent.
  std::memset(bytes, 0, out.length());
  for (std::uint32_t k = 0; k < blocks; ++k) {
    decode_block(input.data.data() + k * align, align, c, s, bytes + k * block_bytes);
  }
  return AudioChunk{std::move(out), c, 16, input.sample_rate, 0};
}

}  // namespace cadenzo
