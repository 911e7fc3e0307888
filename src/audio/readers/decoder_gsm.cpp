/*
 * Wraps a libgsm decoder set to the WAV49 packing. The state is created on construction and
 * recreated on reset under the sink lock. transform decodes every whole 65-byte block into 320
 * samples.
 */
#include "audio/readers/decoder_gsm.h"

#include <gsm.h>

#include <cstring>

#include "audio/core/pcm16.h"
#include "base/log.h"

namespace cadenzo {

DecoderGSM::DecoderGSM() { create_state(); }

DecoderGSM::~DecoderGSM() {
  LockGuard guard(sink_lock());
  if (state_) gsm_destroy(state_);
}

void DecoderGSM::create_state() {
  state_ = gsm_create();
  int wav49 = 1;
  // Without the WAV49 option these blocks cannot be read, so the state is dropped and transform
  // returns empty chunks.
  if (!state_ || gsm_option(state_, GSM_OPT_WAV49, &wav49) < 0) {
    get_log() << "ERROR: DecoderGSM::create_state error=no WAV49 decoder\n";
    if (state_) gsm_destroy(state_);
    state_ = nullptr;
  }
}

void DecoderGSM::reset() {
  LockGuard guard(sink_lock());
  DecoderFilter::reset();
  if (state_) gsm_destroy(state_);
  create_state();
}

AudioChunk DecoderGSM::transform(const AudioChunk& input) {
  const std::uint32_t blocks = input.data.length() / block_bytes;
  if (!state_ || blocks == 0) return {};
  SharedBuffer out = SharedBuffer::allocate(blocks * block_samples * 2);
  std::uint8_t* bytes = out.writable();
  gsm_signal samples[block_samples];
  for (std::uint32_t k = 0; k < blocks; ++k) {
    // The two halves are decoded in pairs: the library alternates between them.
    auto* block = const_cast<gsm_byte*>(input.data.data() + k * block_bytes);
    // Cleared for each block, so no samples of the previous block can remain.
    std::memset(samples, 0, sizeof samples);
    gsm_decode(state_, block, samples);
    gsm_decode(state_, block + 33, samples + 160);
    std::uint8_t* at = bytes + k * block_samples * 2;
    for (std::uint32_t i = 0; i < block_samples; ++i) store_pcm16(at + 2 * i, samples[i]);
  }
  // The output is 8000 Hz mono whatever the input chunk says.
  return AudioChunk{std::move(out), 1, 16, 8000, 0};
}

}  // namespace cadenzo
