#pragma once
// Mp3FrameDecoder through libavcodec's MP3 decoder, asked for planar floats.
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

std::unique_ptr<Mp3FrameDecoder> open_mp3_frame_decoder();

}  // namespace cadenzo::ffmpeg
