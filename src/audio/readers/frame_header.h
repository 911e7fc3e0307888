#pragma once
// The 4-byte header of an MPEG audio frame (Layers I to III; MPEG-1, MPEG-2, MPEG 2.5).
#include <cstdint>
#include <optional>

namespace cadenzo {

struct FrameHeader {
  std::int32_t version = 0;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG 2.5
  std::int32_t layer = 0;    // 1..3
  std::int32_t channels = 0;
  std::int32_t sample_rate = 0;        // Hz
  std::int32_t bitrate = 0;            // kbit/s
  std::int32_t frame_length = 0;       // bytes, padding included
  std::int32_t samples_per_frame = 0;  // per channel

  // Same stream: version, layer, rate, samples per frame and channels (the bitrate and
  // length may change from frame to frame).
  bool matches(const FrameHeader& other) const {
    return version == other.version && layer == other.layer && sample_rate == other.sample_rate &&
           samples_per_frame == other.samples_per_frame && channels == other.channels;
  }
};

// The longest frame a reader hands to the decoder, with room for the decoder's
// look-ahead guard; longer frames (only possible in MPEG-2 and 2.5 Layer II at their
// lowest rates) are not recognised.
inline constexpr std::int32_t max_frame_length = 1992;

// The `extra` of a compressed chunk whose frame is decoded only to prepare the decoder
// for the frames after it (its sound is not wanted).
inline constexpr std::int32_t mp3_preroll_frame = 1;

// Nothing for free-format frames, reserved fields and frames longer than the maximum.
std::optional<FrameHeader> parse_frame_header(const std::uint8_t* bytes);

}  // namespace cadenzo
