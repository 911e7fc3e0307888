#pragma once
// GSM 06.10 blocks of a WAV file (65 bytes: a 33-byte and a 32-byte frame, the WAV49
// packing) to 8000 Hz mono 16-bit PCM with libgsm.
#include "audio/core/decoder_filter.h"

struct gsm_state;

namespace cadenzo {

class DecoderGSM : public DecoderFilter {
 public:
  DecoderGSM();
  ~DecoderGSM() override;

  void reset() override;

  static constexpr std::uint32_t block_bytes = 65;
  static constexpr std::uint32_t block_samples = 320;

 protected:
  AudioChunk transform(const AudioChunk& input) override;
  std::uint32_t units_for(std::uint32_t max_frames) const override { return (max_frames + 159) / 160; }

 private:
  void create_state();

  gsm_state* state_ = nullptr;  // guarded by the sink lock
};

}  // namespace cadenzo
