/*
 * Decodes one MP3 packet into a single frame of float planes for the caller. open asks
 * libavcodec's MP3 decoder for planar float output. decode sends the packet, receives one frame,
 * and points planes_ at its channels, converting into converted_ when the decoder gives 16-bit
 * samples instead. reset flushes the decoder's state.
 */
#include "audio/ffmpeg/module/mp3_packet_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

#include "audio/ffmpeg/module/module_log.h"

namespace cadenzo::ffmpeg {
namespace {

class AvcodecMp3PacketDecoder final : public Mp3PacketDecoder {
 public:
  ~AvcodecMp3PacketDecoder() override {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  bool open() {
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MP3);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_) return false;
    // This is only a request; the decoder may still produce another format, which decode handles.
    codec_->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->thread_count = 1;
    if (const int result = avcodec_open2(codec_, decoder, nullptr); result < 0) {
      log_error("ERROR: Mp3PacketDecoder::open", result);
      return false;
    }
    return true;
  }

  // Only one frame is received per packet, and the call returns false when the packet is rejected
  // or yields no frame yet. The planes point into frame_ or converted_ and stay valid only until
  // the next call.
  bool decode(const std::uint8_t* frame, int size, const float* const** planes, int* channels, int* samples) override {
    if (!frame || size <= 0) return false;
    // The decoder may read a little past the end of what it is given.
    bytes_.assign(frame, frame + size);
    bytes_.resize(static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet_->data = bytes_.data();
    packet_->size = size;
    const int sent = avcodec_send_packet(codec_, packet_);
    // The packet owns no buffer, so unref only resets its fields; the bytes stay in bytes_.
    av_packet_unref(packet_);
    if (sent < 0 || avcodec_receive_frame(codec_, frame_) < 0) return false;
    const int count = frame_->ch_layout.nb_channels;
    if (count <= 0) return false;
    planes_.resize(static_cast<std::size_t>(count));
    // Float planes are used in place, with no copy.
    if (frame_->format == AV_SAMPLE_FMT_FLTP) {
      for (int c = 0; c < count; ++c) planes_[c] = reinterpret_cast<const float*>(frame_->extended_data[c]);
    } else if (!convert(count)) {
      return false;
    }
    *planes = planes_.data();
    *channels = count;
    *samples = frame_->nb_samples;
    return true;
  }

  void reset() override { avcodec_flush_buffers(codec_); }

 private:
  // A decoder built for 16-bit output: its samples as float planes of our own.
  bool convert(int count) {
    const bool planar = frame_->format == AV_SAMPLE_FMT_S16P;
    if (!planar && frame_->format != AV_SAMPLE_FMT_S16) return false;
    converted_.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
      std::vector<float>& plane = converted_[c];
      plane.resize(static_cast<std::size_t>(frame_->nb_samples));
      const auto* in = reinterpret_cast<const std::int16_t*>(frame_->extended_data[planar ? c : 0]);
      // Packed input interleaves the channels, so with two channels, sample i of channel 1 sits at
      // 2i+1. Each value is divided by 32768 to land in -1..1.
      for (int i = 0; i < frame_->nb_samples; ++i) plane[i] = in[planar ? i : i * count + c] / 32768.0f;
      planes_[c] = plane.data();
    }
    return true;
  }

  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  std::vector<const float*> planes_;
  std::vector<std::vector<float>> converted_;
};

}  // namespace

std::unique_ptr<Mp3PacketDecoder> open_mp3_packet_decoder() {
  auto decoder = std::make_unique<AvcodecMp3PacketDecoder>();
  if (!decoder->open()) return nullptr;
  return decoder;
}

}  // namespace cadenzo::ffmpeg
