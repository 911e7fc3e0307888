#pragma once
// MediaDecoder through libavformat's demuxers (all of them, or the MP4 one alone),
// libavcodec's decoders and libswresample (to 16 bits, two channels at most). The
// song's first sample is the first the decoder gives once it has dropped what the
// container marks as priming; seeks decode from a little early and drop what lies
// before the sample asked for.
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

std::unique_ptr<MediaDecoder> open_media_decoder(ByteSource& file, MediaDecoder::Containers containers,
                                                 MediaDecoder::Refusal* refusal);

}  // namespace cadenzo::ffmpeg
