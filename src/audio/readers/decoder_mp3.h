#pragma once
// Turns the compressed frames of FileReaderMP3 into 16-bit PCM with libmad, one frame
// per chunk. A frame that does not decode gives an empty chunk and is thereby skipped;
// so does a preroll frame, decoded only so that the next frames have their history.
#include <mad.h>

#include "audio/core/decoder_filter.h"

namespace cadenzo {

class DecoderMP3 : public DecoderFilter {
 public:
  DecoderMP3();
  ~DecoderMP3() override;

  // Forgets the decoder's history (the bit reservoir, the synthesis filter) so that
  // decoding after a seek does not reuse bytes from before it.
  void reset() override;

 protected:
  AudioChunk transform(const AudioChunk& input) override;
  std::uint32_t units_for(std::uint32_t) const override { return 1; }

 private:
  void init_library_state();
  void free_library_state();
  void report(const char* operation);

  // Guarded by the sink lock.
  mad_stream stream_;
  mad_frame frame_;
  mad_synth synth_;
};

}  // namespace cadenzo
