// FFmpeg's MP3 decoder in its module, driven as the waveform's scan drives it: the input
// cut into frames where frame headers say, each handed over in stream order (the last
// may be cut short), with a reset halfway as after a seek. The module must load, or
// nothing would be tried: the target stops at once when it does not.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "audio/readers/frame_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cadenzo;
  static const ffmpeg::Module* module = [] {
    if (const auto* loaded = ffmpeg::module()) return loaded;
    std::fprintf(stderr, "mp3_packet_decoder: FFmpeg's module did not load (%s)\n", ffmpeg::module_failure().c_str());
    std::abort();
  }();
  const auto decoder = module->open_mp3_packet_decoder();
  if (!decoder) std::abort();
  std::size_t frames = 0;
  for (std::size_t at = 0; at + 4 <= size;) {
    const auto header = parse_frame_header(data + at);
    if (!header) {
      ++at;
      continue;
    }
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(header->frame_length), size - at);
    const float* const* planes = nullptr;
    int channels = 0, samples = 0;
    if (decoder->decode(data + at, static_cast<int>(length), &planes, &channels, &samples)) {
      if (!planes || channels <= 0 || samples < 0) std::abort();
      // Every sample is read, so that a plane too short is seen.
      volatile float sum = 0;
      for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < samples; ++i) sum = sum + planes[c][i];
      }
    }
    if (++frames == 8) decoder->reset();
    at += length;
  }
  return 0;
}
