#pragma once
// Mp4Decoder through libavformat's MP4 demuxer, libavcodec's AAC and ALAC decoders and
// libswresample (to 16 bits, two channels at most). Seeks decode from two AAC frames
// early and drop what lies before the sample asked for.
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

std::unique_ptr<Mp4Decoder> open_mp4_decoder(ByteSource& file);

}  // namespace cadenzo::ffmpeg
