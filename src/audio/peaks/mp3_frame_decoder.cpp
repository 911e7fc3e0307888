#include "audio/peaks/mp3_frame_decoder.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "audio/readers/ffmpeg_log.h"

namespace cadenzo {

struct Mp3FrameDecoder::State {
  AVCodecContext* context = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<std::uint8_t> padded;  // the frame and the zeroed tail FFmpeg may read past it
  std::vector<const float*> planes;

  ~State() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }
};

std::unique_ptr<Mp3FrameDecoder> Mp3FrameDecoder::create() {
  route_ffmpeg_log();
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
  if (!codec) return nullptr;
  auto state = std::make_unique<State>();
  state->context = avcodec_alloc_context3(codec);
  state->packet = av_packet_alloc();
  state->frame = av_frame_alloc();
  if (!state->context || !state->packet || !state->frame) return nullptr;
  state->context->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
  if (avcodec_open2(state->context, codec, nullptr) < 0) return nullptr;
  return std::unique_ptr<Mp3FrameDecoder>(new Mp3FrameDecoder(std::move(state)));
}

Mp3FrameDecoder::Mp3FrameDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

Mp3FrameDecoder::~Mp3FrameDecoder() = default;

DecodedFrame Mp3FrameDecoder::decode(std::span<const std::uint8_t> bytes) {
  State& s = *state_;
  if (bytes.empty()) return {};
  s.padded.assign(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::memcpy(s.padded.data(), bytes.data(), bytes.size());
  s.packet->data = s.padded.data();
  s.packet->size = static_cast<int>(bytes.size());
  const int sent = avcodec_send_packet(s.context, s.packet);
  av_packet_unref(s.packet);
  if (sent < 0) return {};
  if (avcodec_receive_frame(s.context, s.frame) < 0) return {};
  // The MP3 decoder gives planar floats; anything else is not ours to read.
  if (s.frame->format != AV_SAMPLE_FMT_FLTP) return {};
  const int channels = s.frame->ch_layout.nb_channels;
  s.planes.resize(static_cast<std::size_t>(channels));
  for (int c = 0; c < channels; ++c) s.planes[static_cast<std::size_t>(c)] = reinterpret_cast<const float*>(s.frame->extended_data[c]);
  return DecodedFrame{s.planes.data(), channels, s.frame->nb_samples};
}

}  // namespace cadenzo
