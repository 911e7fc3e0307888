/*
 * Wraps the MP3 frame decoder of FFmpeg's loaded module: create gives null when the module did not
 * load or opens no decoder, and decode passes one frame straight through to it.
 */
#include "audio/peaks/mp3_frame_decoder.h"

#include "audio/ffmpeg/ffmpeg_module.h"

namespace cadenzo {

std::unique_ptr<Mp3FrameDecoder> Mp3FrameDecoder::create() {
  const ffmpeg::Module* module = ffmpeg::module();
  if (!module) return nullptr;
  auto decoder = module->open_mp3_frame_decoder();
  if (!decoder) return nullptr;
  return std::unique_ptr<Mp3FrameDecoder>(new Mp3FrameDecoder(std::move(decoder)));
}

Mp3FrameDecoder::Mp3FrameDecoder(std::unique_ptr<ffmpeg::Mp3FrameDecoder> decoder) : decoder_(std::move(decoder)) {}

Mp3FrameDecoder::~Mp3FrameDecoder() = default;

DecodedFrame Mp3FrameDecoder::decode(std::span<const std::uint8_t> frame) {
  DecodedFrame decoded;
  if (!decoder_->decode(frame.data(), static_cast<int>(frame.size()), &decoded.planes, &decoded.channels,
                        &decoded.samples)) {
    // A failed decode gives an empty frame, with no partly filled outputs.
    return {};
  }
  return decoded;
}

}  // namespace cadenzo
