#pragma once
// Microsoft ADPCM blocks (mono or stereo) to 16-bit PCM, in integer arithmetic. Keeps
// no state between blocks; a block with an unknown predictor decodes to silence.
#include "audio/core/decoder_filter.h"

namespace cadenzo {

class DecoderADPCM : public DecoderFilter {
 public:
  // Samples per channel in a block of `block_align` bytes; 0 when it cannot hold one.
  static std::uint32_t samples_per_block(std::uint32_t block_align, std::uint32_t channels);

 protected:
  AudioChunk transform(const AudioChunk& input) override;
  std::uint32_t units_for(std::uint32_t) const override { return 1; }
};

}  // namespace cadenzo
