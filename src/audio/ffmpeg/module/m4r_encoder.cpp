/*
 * Implements M4rEncoder. PCM from encode goes through libswresample to float planes at the output
 * rate, queued in an audio fifo. encode_fifo cuts the fifo into frames of the AAC encoder's frame
 * size and passes each packet it gets back to the ipod muxer. The muxer writes through a custom
 * AVIOContext whose callbacks turn its writes and seeks into ByteSink appends and overwrites. open
 * must succeed before encode; finish drains the resampler and the encoder, then writes the
 * trailer.
 */
#include "audio/ffmpeg/module/m4r_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>

#include "audio/ffmpeg/module/module_log.h"

namespace cadenzo::ffmpeg {
namespace {

// Bytes the muxer gathers in the AVIO buffer before each write_bytes call.
constexpr int write_buffer_size = 32768;

class FfmpegM4rEncoder final : public M4rEncoder {
 public:
  FfmpegM4rEncoder(const Format& format, ByteSink& sink) : format_(format), sink_(sink) {}
  // This also runs after a failed open, when some members are still null. The buffer is freed
  // through io_, the one the context currently holds.
  ~FfmpegM4rEncoder() override {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    if (fifo_) av_audio_fifo_free(fifo_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_free_context(muxer_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }

  bool open();
  bool encode(const std::uint8_t* pcm, int frames) override;
  bool finish() override;

 private:
  // Resamples `frames` frames (nullptr: what the resampler still holds) into the fifo.
  bool resample(const std::uint8_t* pcm, int frames);
  // Encodes the whole frames gathered (and, at the end, the last part of one), and
  // writes the packets the encoder gives back.
  bool encode_fifo(bool end);
  bool write_packets();
  // The muxer's output, at the position it has reached.
  int write_bytes(const std::uint8_t* bytes, int size);
  std::int64_t seek_bytes(std::int64_t offset, int whence);

  const Format format_;
  ByteSink& sink_;
  AVCodecContext* codec_ = nullptr;
  AVFormatContext* muxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVStream* stream_ = nullptr;
  // The pts of the next frame, in output-rate samples, since the codec's time base is
  // 1/output_rate.
  std::int64_t next_pts_ = 0;
  std::int64_t position_ = 0;  // where the muxer writes next
  std::int64_t end_ = 0;       // bytes given to the sink so far
};

int FfmpegM4rEncoder::write_bytes(const std::uint8_t* bytes, int size) {
  if (size <= 0) return 0;
  // Bytes over those already given carry their offset; the rest are appended.
  const auto over = static_cast<int>(std::clamp<std::int64_t>(end_ - position_, 0, size));
  if (over > 0) sink_.overwrite(position_, bytes, over);
  if (over < size) sink_.append(bytes + over, size - over);
  position_ += size;
  end_ = std::max(end_, position_);
  return size;
}

std::int64_t FfmpegM4rEncoder::seek_bytes(std::int64_t offset, int whence) {
  // AVSEEK_SIZE asks for the file's size, which is what has been given to the sink.
  if (whence & AVSEEK_SIZE) return end_;
  // AVSEEK_FORCE is stripped so that the SEEK_CUR and SEEK_END comparisons below still match.
  whence &= ~AVSEEK_FORCE;
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target += position_;
  if (whence == SEEK_END) target += end_;
  // Seeking past end_ fails, since a sink can only be overwritten within what was already
  // appended.
  if (target < 0 || target > end_) return -1;
  position_ = target;
  return target;
}

bool FfmpegM4rEncoder::open() {
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
  codec_ = encoder ? avcodec_alloc_context3(encoder) : nullptr;
  if (!codec_) return false;
  codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  codec_->sample_rate = format_.output_rate;
  av_channel_layout_default(&codec_->ch_layout, format_.channels);
  codec_->bit_rate = format_.bitrate;
  codec_->profile = FF_PROFILE_AAC_LOW;
  // This time base makes each pts a sample count at the output rate.
  codec_->time_base = AVRational{1, format_.output_rate};

  if (const int result = avformat_alloc_output_context2(&muxer_, nullptr, "ipod", nullptr); result < 0) {
    log_error("ERROR: M4rEncoder::format", result);
    return false;
  }
  // This must be set before avcodec_open2 so that the encoder places its configuration in
  // extradata, which the stream parameters copy into the MP4 header.
  if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The "fast" coder, not the default two-loop one: that one throws bursts of noise up
  // to full scale into the first and last frames of a sound that starts or stops dead,
  // as ring tones do, at the low bitrates they have.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "aac_coder", "fast", 0);
  const int opened = avcodec_open2(codec_, encoder, &options);
  av_dict_free(&options);
  if (opened < 0) {
    log_error("ERROR: M4rEncoder::encoder", opened);
    return false;
  }
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(write_buffer_size));
  if (!buffer) return false;
  // The write flag is 1 and there is no read callback; the captureless lambdas convert to plain
  // function pointers, with this as their opaque pointer.
  io_ = avio_alloc_context(
      buffer, write_buffer_size, 1, this, nullptr,
      [](void* self, std::uint8_t* bytes, int size) {
        return static_cast<FfmpegM4rEncoder*>(self)->write_bytes(bytes, size);
      },
      [](void* self, std::int64_t offset, int whence) {
        return static_cast<FfmpegM4rEncoder*>(self)->seek_bytes(offset, whence);
      });
  if (!io_) {
    av_free(buffer);
    return false;
  }
  muxer_->pb = io_;
  // Marks pb as supplied here, so the destructor frees io_ itself.
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  stream_ = avformat_new_stream(muxer_, nullptr);
  // The parameters are copied after avcodec_open2 so that they include the encoder's extradata and
  // frame size.
  if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, codec_) < 0) return false;
  // avformat_write_header may change this, which is why write_packets rescales each packet's
  // timestamps.
  stream_->time_base = codec_->time_base;

  AVChannelLayout layout;
  av_channel_layout_default(&layout, format_.channels);
  // The same layout is used in and out, so only the sample format (U8 for 8-bit input, else S16)
  // and the rate change.
  if (swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_FLTP, format_.output_rate, &layout,
                          format_.bits_per_sample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, format_.input_rate, 0,
                          nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    return false;
  }
  // The initial capacity is two AAC frames; resample grows it as input arrives.
  fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format_.channels, codec_->frame_size * 2);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!fifo_ || !frame_ || !packet_) return false;
  if (const int result = avformat_write_header(muxer_, nullptr); result < 0) {
    log_error("ERROR: M4rEncoder::header", result);
    return false;
  }
  return true;
}

bool FfmpegM4rEncoder::write_packets() {
  for (;;) {
    const int received = avcodec_receive_packet(codec_, packet_);
    // EAGAIN means the encoder wants more input; EOF comes after the drain started by a null
    // frame. Both end the loop successfully.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) {
      log_error("ERROR: M4rEncoder::packet", received);
      return false;
    }
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    const int written = av_write_frame(muxer_, packet_);
    av_packet_unref(packet_);
    if (written < 0) {
      log_error("ERROR: M4rEncoder::write", written);
      return false;
    }
  }
}

bool FfmpegM4rEncoder::encode_fifo(bool end) {
  const int frame_size = codec_->frame_size;
  // For example, with frame_size 1024 and 2500 samples queued, two frames go out and 452 stay;
  // when end is set, those 452 go out as a short last frame.
  while (av_audio_fifo_size(fifo_) >= frame_size || (end && av_audio_fifo_size(fifo_) > 0)) {
    const int count = std::min(av_audio_fifo_size(fifo_), frame_size);
    av_frame_unref(frame_);
    frame_->nb_samples = count;
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->sample_rate = codec_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    if (av_frame_get_buffer(frame_, 0) < 0) return false;
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), count);
    frame_->pts = next_pts_;
    next_pts_ += count;
    if (const int sent = avcodec_send_frame(codec_, frame_); sent < 0) {
      log_error("ERROR: M4rEncoder::encode", sent);
      return false;
    }
    if (!write_packets()) return false;
  }
  if (!end) return true;
  // A null frame starts draining; write_packets then gathers the encoder's delayed packets until
  // EOF.
  avcodec_send_frame(codec_, nullptr);
  return write_packets();
}

bool FfmpegM4rEncoder::resample(const std::uint8_t* pcm, int frames) {
  // This is a bound on the output for frames of input plus whatever the resampler still buffers.
  const int room = swr_get_out_samples(resampler_, frames);
  if (room < 0) return false;
  // Nothing to add. The fifo may be empty too, and FFmpeg refuses to size it to nothing:
  // a fragment of a whole number of AAC frames at the input's own rate.
  if (room == 0) return true;
  // The fifo is grown first, so writing all converted samples needs no reallocation.
  if (av_audio_fifo_realloc(fifo_, av_audio_fifo_size(fifo_) + room) < 0) return false;
  std::uint8_t** planes = nullptr;
  if (av_samples_alloc_array_and_samples(&planes, nullptr, format_.channels, room, AV_SAMPLE_FMT_FLTP, 0) < 0) {
    return false;
  }
  // The input is interleaved, so &pcm is a single plane; a null pcm flushes the resampler.
  const int converted = swr_convert(resampler_, planes, room, pcm ? &pcm : nullptr, frames);
  const bool written =
      converted <= 0 || av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes), converted) == converted;
  // The planes share one buffer held at planes[0], which is freed before the pointer array.
  av_freep(&planes[0]);
  av_freep(&planes);
  return converted >= 0 && written;
}

bool FfmpegM4rEncoder::encode(const std::uint8_t* pcm, int frames) {
  // Zero or negative frames return true without touching the resampler.
  return frames <= 0 || (resample(pcm, frames) && encode_fifo(false));
}

bool FfmpegM4rEncoder::finish() {
  // The resampler's tail goes into the fifo before the last partial frame is encoded and the
  // encoder is drained.
  if (!resample(nullptr, 0) || !encode_fifo(true)) return false;
  if (const int result = av_write_trailer(muxer_); result < 0) {
    log_error("ERROR: M4rEncoder::trailer", result);
    return false;
  }
  // Any bytes still in the AVIO buffer are pushed through write_bytes to the sink.
  avio_flush(io_);
  return true;
}

}  // namespace

std::unique_ptr<M4rEncoder> open_m4r_encoder(const M4rEncoder::Format& format, ByteSink& sink) {
  auto encoder = std::make_unique<FfmpegM4rEncoder>(format, sink);
  // On failure the encoder is destroyed, and its destructor frees whatever open had allocated.
  if (!encoder->open()) return nullptr;
  return encoder;
}

}  // namespace cadenzo::ffmpeg
