/*
 * Wraps the MP3 packet decoder of FFmpeg's loaded module. The constructor is private, so instances
 * come from create, which returns null when the module did not load or no decoder opens.
 */
#include "audio/peaks/waveform_mp3_decoder.h"

#include "audio/ffmpeg/ffmpeg_module.h"

namespace cadenzo {

std::unique_ptr<WaveformMp3Decoder> WaveformMp3Decoder::create() {
  const ffmpeg::Module* module = ffmpeg::module();
  if (!module) return nullptr;
  auto decoder = module->open_mp3_packet_decoder();
  if (!decoder) return nullptr;
  return std::unique_ptr<WaveformMp3Decoder>(new WaveformMp3Decoder(std::move(decoder)));
}

WaveformMp3Decoder::WaveformMp3Decoder(std::unique_ptr<ffmpeg::Mp3PacketDecoder> decoder)
    : decoder_(std::move(decoder)) {}

WaveformMp3Decoder::~WaveformMp3Decoder() = default;

DecodedFrame WaveformMp3Decoder::decode(std::span<const std::uint8_t> frame) {
  DecodedFrame decoded;
  if (!decoder_->decode(frame.data(), static_cast<int>(frame.size()), &decoded.planes, &decoded.channels,
                        &decoded.samples)) {
    // On failure, the frame's planes, channels and samples are all reset to empty rather than left
    // as the call wrote them.
    return {};
  }
  return decoded;
}

}  // namespace cadenzo
