#pragma once
// What may stand around an MP3 stream's audio frames: an ID3v2 tag before them, and in
// the first frame an encoder's Xing/Info or VBRI header, which is not audio but counts
// the frames that follow.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "audio/readers/frame_header.h"

namespace cadenzo {

// The bytes the ID3v2 tag at `bytes` takes (header, body and footer); 0 when there is
// none. `size` bytes are readable, at least the 10 of a tag header.
std::uint64_t id3v2_tag_size(const std::uint8_t* bytes, std::size_t size);

struct VbrHeader {
  std::uint32_t frames = 0;  // audio frames after the header's own; 0 when not given
  bool variable = false;     // "Xing" or VBRI; "Info" marks a constant bitrate
  // From the encoder's extension of a Xing/Info header (LAME's, or FFmpeg's in the same
  // layout): the samples the encoder put before the sound and after it. Without one the
  // decoded frames are taken as they come.
  bool gapless = false;
  std::uint32_t encoder_delay = 0;
  std::uint32_t encoder_padding = 0;
};

// The header in the frame at `frame` (`size` readable bytes, the frame's length at
// most), described by `header`; nothing for an audio frame.
std::optional<VbrHeader> parse_vbr_header(const std::uint8_t* frame, std::size_t size, const FrameHeader& header);

}  // namespace cadenzo
