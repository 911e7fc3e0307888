#pragma once
// Mp3PacketDecoder through libavcodec's MP3 decoder, asked for planar floats.
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

std::unique_ptr<Mp3PacketDecoder> open_mp3_packet_decoder();

}  // namespace cadenzo::ffmpeg
