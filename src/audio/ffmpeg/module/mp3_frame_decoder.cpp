/*
 * Decodes one MP3 frame per call with libavcodec and returns its samples as interleaved floats in
 * -1..1. open picks and opens the decoder once. decode copies the bytes into a padded buffer,
 * sends them, and drains every frame the decoder then yields into one reused buffer. reset flushes
 * the decoder's internal state.
 */
#include "audio/ffmpeg/module/mp3_frame_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>
#include <vector>

#include "audio/ffmpeg/module/module_log.h"

namespace cadenzo::ffmpeg {
namespace {

// Sample `index` of channel `channel`, as a float in -1..1, whatever the layout.
float sample_of(const AVFrame& frame, int channel, int index, int channels) {
  // Planar formats keep one array per channel, while packed formats interleave the channels in the
  // first array. 16-bit values are divided by 32768, so 16384 becomes 0.5. Any other format gives
  // silence.
  switch (frame.format) {
    case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(frame.extended_data[channel])[index];
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(frame.extended_data[0])[index * channels + channel];
    case AV_SAMPLE_FMT_S16P:
      return reinterpret_cast<const std::int16_t*>(frame.extended_data[channel])[index] / 32768.0f;
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const std::int16_t*>(frame.extended_data[0])[index * channels + channel] / 32768.0f;
    default: return 0;
  }
}

class FfmpegMp3FrameDecoder final : public Mp3FrameDecoder {
 public:
  ~FfmpegMp3FrameDecoder() override {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  bool open() {
    // Tries the float MP3 decoder by name first, then whichever decoder is registered for the MP3
    // codec id.
    const AVCodec* decoder = avcodec_find_decoder_by_name("mp3float");
    if (!decoder) decoder = avcodec_find_decoder(AV_CODEC_ID_MP3);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!codec_) return false;
    codec_->thread_count = 1;
    if (const int result = avcodec_open2(codec_, decoder, nullptr); result < 0) {
      log_error("ERROR: Mp3FrameDecoder::open", result);
      return false;
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    return packet_ && frame_;
  }

  // The returned pointer is into pcm_ and holds only until the next call. A packet that yields no
  // frame yet still returns true, with zero frames and zero channels.
  bool decode(const std::uint8_t* frame, int size, const float** pcm, int* frames, int* channels) override {
    *frames = 0;
    *channels = 0;
    if (!frame || size <= 0) return false;
    // The decoder reads a little past the end of what it is given.
    bytes_.assign(frame, frame + size);
    bytes_.resize(static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet_->data = bytes_.data();
    packet_->size = size;
    const int sent = avcodec_send_packet(codec_, packet_);
    // Cleared so the packet never keeps pointing at bytes_, which the next call reallocates.
    packet_->data = nullptr;
    packet_->size = 0;
    if (sent < 0) return false;
    pcm_.clear();
    int count = 0;
    int layout = 0;
    while (avcodec_receive_frame(codec_, frame_) == 0) {
      const int frame_channels = frame_->ch_layout.nb_channels;
      // All frames from one call share one interleaved buffer, so they must have the same channel
      // count. A mismatch discards the whole call's output.
      if (frame_channels <= 0 || (layout != 0 && frame_channels != layout)) {
        av_frame_unref(frame_);
        return false;
      }
      layout = frame_channels;
      for (int index = 0; index < frame_->nb_samples; ++index) {
        for (int channel = 0; channel < frame_channels; ++channel) {
          pcm_.push_back(sample_of(*frame_, channel, index, frame_channels));
        }
      }
      count += frame_->nb_samples;
      av_frame_unref(frame_);
    }
    *pcm = pcm_.data();
    *frames = count;
    *channels = layout;
    return true;
  }

  void reset() override { avcodec_flush_buffers(codec_); }

 private:
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  std::vector<float> pcm_;
};

}  // namespace

std::unique_ptr<Mp3FrameDecoder> open_mp3_frame_decoder() {
  auto decoder = std::make_unique<FfmpegMp3FrameDecoder>();
  if (!decoder->open()) return nullptr;
  return decoder;
}

}  // namespace cadenzo::ffmpeg
