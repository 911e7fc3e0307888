#pragma once
// Decodes MP3 frames one at a time to floating-point PCM, for the waveform's scan: it
// needs every sample's level, not the player's dithered 16 bits, and FFmpeg's decoder
// (in FFmpeg's module, ffmpeg_module.h) is about twice as fast as the player's. Frames
// must come in stream order; the bit reservoir carries from one to the next as in any
// decoder.
#include <cstdint>
#include <memory>
#include <span>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo {

// One decoded frame: `channels` planes of `samples` floats (full scale is 1.0), valid
// until the next decode or reset.
struct DecodedFrame {
  const float* const* planes = nullptr;
  int channels = 0;
  int samples = 0;
};

class WaveformMp3Decoder {
 public:
  // Null when the decoder is not available (FFmpeg's module did not load).
  static std::unique_ptr<WaveformMp3Decoder> create();
  ~WaveformMp3Decoder();
  WaveformMp3Decoder(const WaveformMp3Decoder&) = delete;
  WaveformMp3Decoder& operator=(const WaveformMp3Decoder&) = delete;

  // One whole frame, header included. A frame that does not decode (one whose reservoir
  // lies before a seek, a damaged one) gives no samples.
  DecodedFrame decode(std::span<const std::uint8_t> frame);

 private:
  explicit WaveformMp3Decoder(std::unique_ptr<ffmpeg::Mp3PacketDecoder> decoder);
  std::unique_ptr<ffmpeg::Mp3PacketDecoder> decoder_;
};

}  // namespace cadenzo
