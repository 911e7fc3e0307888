#pragma once
// M4rEncoder through libavcodec's AAC encoder (its "fast" coder) and FFmpeg's ipod
// muxer, with libswresample taking the input to float planes at the output rate.
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

std::unique_ptr<M4rEncoder> open_m4r_encoder(const M4rEncoder::Format& format, ByteSink& sink);

}  // namespace cadenzo::ffmpeg
