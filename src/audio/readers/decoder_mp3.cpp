#include "audio/readers/decoder_mp3.h"

#include <algorithm>

#include "audio/core/pcm16.h"
#include "audio/readers/frame_header.h"
#include "base/log.h"

namespace cadenzo {
namespace {

constexpr mad_fixed_t full_scale = mad_fixed_t{1} << MAD_F_FRACBITS;
constexpr int drop_bits = MAD_F_FRACBITS + 1 - 16;

// One of libmad's samples as 16 bits, with error feedback: what rounding drops from one
// sample is added to the next of its channel, through `carried`.
std::int32_t quantize(mad_fixed_t sample, std::int64_t& carried) {
  const std::int64_t v = std::int64_t{sample} + carried;
  const std::int64_t clipped = std::clamp<std::int64_t>(v, -full_scale, full_scale - 1);
  const std::int64_t q = clipped & ~((std::int64_t{1} << drop_bits) - 1);
  // Only the rounding error is carried: an overshoot carried on would pile up over a
  // clipped passage and come out as a click where it ends.
  carried = clipped - q;
  return static_cast<std::int32_t>(q >> drop_bits);
}

}  // namespace

DecoderMP3::DecoderMP3() { init_library_state(); }

DecoderMP3::~DecoderMP3() {
  LockGuard guard(sink_lock());
  free_library_state();
}

void DecoderMP3::init_library_state() {
  mad_stream_init(&stream_);
  mad_frame_init(&frame_);
  mad_synth_init(&synth_);
  mad_stream_options(&stream_, 0);
}

void DecoderMP3::free_library_state() {
  mad_synth_finish(&synth_);
  mad_frame_finish(&frame_);
  mad_stream_finish(&stream_);
}

void DecoderMP3::reset() {
  LockGuard guard(sink_lock());
  DecoderFilter::reset();
  free_library_state();
  init_library_state();
}

void DecoderMP3::report(const char* operation) {
  get_log() << "DecoderMP3::" << operation << " error=" << mad_stream_errorstr(&stream_) << "\n";
}

AudioChunk DecoderMP3::transform(const AudioChunk& input) {
  if (input.data.length() < 4) return {};
  const auto header = parse_frame_header(input.data.data());
  if (!header) return {};

  const bool preroll = input.extra == mp3_preroll_frame;
  mad_stream_buffer(&stream_, input.data.data(), input.data.length());
  if (mad_frame_decode(&frame_, &stream_) != 0) {
    // Before the wanted frames a frame may well reach into data from before the seek.
    if (!preroll) report("transform");
    return {};
  }
  mad_synth_frame(&synth_, &frame_);
  if (preroll) return {};
  const mad_pcm& pcm = synth_.pcm;
  if (pcm.channels != header->channels || pcm.length != header->samples_per_frame) {
    get_log() << "DecoderMP3::transform error=size channels=" << pcm.channels << " length=" << pcm.length << "\n";
    return {};
  }

  const int channels = pcm.channels;
  SharedBuffer out = SharedBuffer::allocate(pcm.length * channels * 2u);
  std::uint8_t* bytes = out.writable();
  if (channels == 2) {
    // Both channels in one loop: their error feedback chains then run side by side.
    std::int64_t carried[2] = {0, 0};
    for (unsigned i = 0; i < pcm.length; ++i) {
      store_pcm16(bytes + 4 * i, quantize(pcm.samples[0][i], carried[0]));
      store_pcm16(bytes + 4 * i + 2, quantize(pcm.samples[1][i], carried[1]));
    }
  } else {
    for (int c = 0; c < channels; ++c) {
      std::int64_t carried = 0;
      for (unsigned i = 0; i < pcm.length; ++i) {
        store_pcm16(bytes + 2 * (i * channels + c), quantize(pcm.samples[c][i], carried));
      }
    }
  }
  return AudioChunk{std::move(out), channels, 16, header->sample_rate, 0};
}

}  // namespace cadenzo
