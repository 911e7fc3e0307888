#pragma once
// One compressed frame as a reader found it in its file, for a decoder that takes the
// reader's frames itself rather than through a chain of stages (the waveform's scan
// decodes MP3 frames to floats).
#include <cstdint>
#include <span>

#include "audio/core/shared_buffer.h"

namespace cadenzo {

struct CompressedFrame {
  SharedBuffer bytes;        // the frame, then zeros: a decoder may read a little past its end
  std::uint32_t length = 0;  // the frame's own bytes, header included; 0 at the end of the stream
  bool preroll = false;      // decoded only for the history the frames after it need

  bool empty() const { return length == 0; }
  // The frame's own bytes; nothing when the buffer does not hold them all.
  std::span<const std::uint8_t> frame() const {
    if (length > bytes.length()) return {};
    return {bytes.data(), length};
  }
};

}  // namespace cadenzo
