#pragma once
// Where every audio frame of an MP3 stream starts, from one pass over the frame
// headers: in a file whose frames differ in size this is the only precise map between
// a time and a byte position. About 40 frames a second, four bytes each.
#include <cstdint>
#include <vector>

#include "audio/readers/frame_header.h"
#include "base/file_stream.h"

namespace cadenzo {

// The offsets of the frames like `reference` in [start, end) of `file`, walking from
// the frame at `start`. Bytes that are not a frame (damage, a stray tag) are searched
// through for the next frame that the one after it confirms. Moves the file position.
std::vector<std::uint32_t> scan_frame_offsets(InputStream& file, std::uint32_t start, std::uint32_t end,
                                              const FrameHeader& reference);

}  // namespace cadenzo
