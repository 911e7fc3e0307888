/*
 * Decodes the audio track of an MP4 file (AAC or ALAC only) into interleaved 16-bit samples, mono
 * or stereo, counted from the song's first sample. libavformat reads the file from ByteSource
 * through the two callbacks. open finds the stream, sets up the decoder and resampler, and works
 * out the length, the priming offset and the bitrate, then seeks to 0. decode receives frames,
 * feeding packets through read_packet whenever the decoder asks for more, and drops the samples
 * before the one requested. seek rewinds the demuxer a preroll early and resets the decoder and
 * resampler.
 */
#include "audio/ffmpeg/module/mp4_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "audio/ffmpeg/module/module_log.h"

namespace cadenzo::ffmpeg {
namespace {

constexpr int read_buffer_size = 32768;
// AAC decodes a frame from its own data and the one before (overlapping windows).
constexpr std::int64_t preroll_samples = 2048;
// The highest rate the program's readers take.
constexpr int max_sample_rate = 384000;

// A zero or failed read is reported as end of file rather than 0.
int read_callback(void* opaque, std::uint8_t* buffer, int size) {
  if (size <= 0) return 0;
  const int got = static_cast<ByteSource*>(opaque)->read(buffer, size);
  return got <= 0 ? AVERROR_EOF : got;
}

std::int64_t seek_callback(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<ByteSource*>(opaque);
  // libavformat asks for the total size with this flag instead of a move.
  if (whence & AVSEEK_SIZE) return file->size();
  // The force flag is not a whence value, so it is cleared before the comparisons below.
  whence &= ~AVSEEK_FORCE;
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target += file->position();
  if (whence == SEEK_END) target += file->size();
  if (target < 0 || !file->seek(target)) return -1;
  return target;
}

// iTunes' gapless tag ("iTunSMPB": a zero, priming, padding, the song's samples).
struct GaplessTag {
  std::int64_t priming = 0;
  std::int64_t samples = 0;
};

GaplessTag gapless_tag(const AVDictionary* metadata) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, "iTunSMPB", nullptr, 0);
  unsigned priming = 0, padding = 0;
  unsigned long long samples = 0;
  // %*x skips the leading field; the other three must all parse, or the tag counts as absent.
  if (!entry || std::sscanf(entry->value, "%*x %x %x %llx", &priming, &padding, &samples) != 3) return {};
  // Counts that are zero or implausible (samples at 2^40 or above, priming at 16384 or above) are
  // treated as no tag.
  if (samples == 0 || samples >= (1ull << 40) || priming >= 16384) return {};
  return {priming, static_cast<std::int64_t>(samples)};
}

class FfmpegMp4Decoder final : public Mp4Decoder {
 public:
  explicit FfmpegMp4Decoder(ByteSource& file) : file_(file) {}
  ~FfmpegMp4Decoder() override {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }

  bool open();
  const Stream& stream() const override { return description_; }
  bool decode(std::int64_t from, const std::int16_t** pcm, int* frames) override;
  bool seek(std::int64_t sample) override;

 private:
  // The stream's next packet to the decoder; false at the end of the file.
  bool read_packet();

  ByteSource& file_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_index_ = -1;
  AVRational time_base_{1, 1};
  Stream description_;
  std::int64_t origin_ = 0;  // the sample index, in the stream's own count, of the song's first
  bool flushed_ = false;     // the decoder has been told the packets ended
  // Holds the last frame's converted samples; the pointer decode returns into it lasts until the
  // next decode.
  std::vector<std::int16_t> pcm_;
};

bool FfmpegMp4Decoder::open() {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(read_buffer_size));
  if (!buffer) return false;
  io_ = avio_alloc_context(buffer, read_buffer_size, 0, &file_, read_callback, nullptr, seek_callback);
  if (!io_) {
    av_free(buffer);
    return false;
  }
  format_ = avformat_alloc_context();
  if (!format_) return false;
  format_->pb = io_;
  // Marks the I/O as custom, so closing the input leaves io_ for the destructor to free.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the MP4 demuxer: nothing else is probed.
  if (const int result = avformat_open_input(&format_, nullptr, av_find_input_format("mov"), nullptr); result < 0) {
    log_error("Mp4Decoder::open", result);
    return false;  // the context was freed
  }
  if (const int result = avformat_find_stream_info(format_, nullptr); result < 0) {
    log_error("Mp4Decoder::stream_info", result);
    return false;
  }
  stream_index_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream_index_ < 0) return false;
  const AVStream* stream = format_->streams[stream_index_];
  const AVCodecParameters* parameters = stream->codecpar;
  if (parameters->codec_id == AV_CODEC_ID_AAC) {
    description_.codec = Codec::aac;
  } else if (parameters->codec_id == AV_CODEC_ID_ALAC) {
    description_.codec = Codec::alac;
  } else {
    return false;
  }
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
  if (!codec_ || avcodec_parameters_to_context(codec_, parameters) < 0) return false;
  codec_->pkt_timebase = stream->time_base;
  codec_->thread_count = 1;
  if (const int result = avcodec_open2(codec_, decoder, nullptr); result < 0) {
    log_error("Mp4Decoder::decoder", result);
    return false;
  }
  time_base_ = stream->time_base;
  const int rate = codec_->sample_rate;
  const int channels = codec_->ch_layout.nb_channels;
  if (rate <= 0 || rate > max_sample_rate || channels <= 0 || time_base_.num <= 0 || time_base_.den <= 0) return false;
  description_.sample_rate = rate;
  // Anything wider than mono is mixed down to stereo by the resampler, whose output layout is the
  // default for one or two channels.
  description_.channels = channels == 1 ? 1 : 2;
  AVChannelLayout out_layout;
  av_channel_layout_default(&out_layout, description_.channels);
  // An unordered layout is given the default for its channel count, so the resampler has a layout
  // to map from.
  if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&codec_->ch_layout, channels);
  // The rate is the same in and out, so the resampler only changes the sample format and the
  // channel layout.
  if (swr_alloc_set_opts2(&resampler_, &out_layout, AV_SAMPLE_FMT_S16, rate, &codec_->ch_layout, codec_->sample_fmt,
                          rate, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    return false;
  }
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_) return false;

  // The song's length: iTunes' count where it is given, else the stream's duration
  // (which an edit list has already cut to the sound).
  GaplessTag gapless = gapless_tag(stream->metadata);
  if (gapless.samples == 0) gapless = gapless_tag(format_->metadata);
  std::int64_t samples = gapless.samples;
  if (samples == 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    // Example: a duration of 441000 in a 1/44100 time base gives 441000 samples at 44100 Hz; 10000
    // in a 1/1000 time base gives the same 441000.
    samples = av_rescale_q(stream->duration, time_base_, AVRational{1, rate});
  }
  if (samples == 0 && format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    samples = av_rescale_q(format_->duration, AV_TIME_BASE_Q, AVRational{1, rate});
  }
  if (samples <= 0) return false;
  description_.samples = samples;
  // With an edit list the priming's packets come before time 0 and the song starts
  // there; without one the stream starts with the priming, which iTunes' tag counts.
  int read = 0;
  // Reads up to the first audio packet only to learn its timestamp; the final seek(0) rewinds past
  // it.
  while ((read = av_read_frame(format_, packet_)) >= 0 && packet_->stream_index != stream_index_) {
    av_packet_unref(packet_);
  }
  const std::int64_t first_pts = read >= 0 && packet_->pts != AV_NOPTS_VALUE ? packet_->pts : 0;
  av_packet_unref(packet_);
  // A stream that starts at or after 0 has no edit list cutting the priming, so its priming
  // becomes the offset decode subtracts.
  if (first_pts >= 0) origin_ = gapless.priming;
  description_.bitrate = parameters->bit_rate > 0 ? parameters->bit_rate : format_->bit_rate;
  if (description_.bitrate <= 0) {
    // The bitrate is estimated from the file size. Example: 4,000,000 bytes over 10,584,000
    // samples at 44100 Hz (240 s) gives 133,333 bits per second.
    description_.bitrate =
        static_cast<std::int64_t>(static_cast<double>(file_.size()) * 8 * rate / static_cast<double>(samples));
  }
  return seek(0);
}

bool FfmpegMp4Decoder::read_packet() {
  int read = 0;
  while ((read = av_read_frame(format_, packet_)) >= 0 && packet_->stream_index != stream_index_) {
    av_packet_unref(packet_);
  }
  // Returns false at end of file and on a read error alike.
  if (read < 0) return false;
  const int sent = avcodec_send_packet(codec_, packet_);
  av_packet_unref(packet_);
  // A damaged packet is passed over.
  if (sent < 0 && sent != AVERROR(EAGAIN)) log_error("Mp4Decoder::packet", sent);
  return true;
}

// Example with origin_ 2112 and 1024-sample frames at stream times 0, 1024 and 2048: their song
// positions are -2112, -1088 and -64. For from 0, the first two frames are dropped whole and the
// third loses 64 samples, returning 960.
bool FfmpegMp4Decoder::decode(std::int64_t from, const std::int16_t** pcm, int* frames) {
  const int rate = description_.sample_rate;
  for (;;) {
    const int received = avcodec_receive_frame(codec_, frame_);
    if (received == 0) {
      const std::int64_t pts =
          frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
      const std::int64_t at =
          pts == AV_NOPTS_VALUE ? from : av_rescale_q(pts, time_base_, AVRational{1, rate}) - origin_;
      const int count = frame_->nb_samples;
      // any_sample keeps every sample of the frame.
      const std::int64_t skip = from == any_sample ? 0 : std::clamp<std::int64_t>(from - at, 0, count);
      if (skip >= count) {
        av_frame_unref(frame_);
        continue;
      }
      pcm_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(description_.channels));
      auto* out = reinterpret_cast<std::uint8_t*>(pcm_.data());
      const int converted =
          swr_convert(resampler_, &out, count, const_cast<const std::uint8_t**>(frame_->extended_data), count);
      av_frame_unref(frame_);
      // A frame that leaves no samples past the skip is passed over.
      if (converted <= skip) continue;
      *pcm = pcm_.data() + skip * description_.channels;
      *frames = static_cast<int>(converted - skip);
      return true;
    }
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) {
      log_error("Mp4Decoder::decode", received);
      return false;
    }
    // Once the end of input has been signalled, EAGAIN means nothing more will come, so the loop
    // stops instead of spinning.
    if (flushed_) return false;
    // The decoder wants the next packet of the stream.
    if (!read_packet()) {
      flushed_ = true;
      // A null packet starts draining, so the decoder's held frames come out, followed by
      // AVERROR_EOF.
      avcodec_send_packet(codec_, nullptr);
    }
  }
}

bool FfmpegMp4Decoder::seek(std::int64_t sample) {
  // The target lies preroll_samples before the requested sample, in the stream's own count.
  // Example: sample 0 with origin_ 2112 in a 1/44100 time base asks for time 64.
  const std::int64_t start =
      av_rescale_q(sample + origin_ - preroll_samples, AVRational{1, description_.sample_rate}, time_base_);
  // A backward seek lands on the packet at or before start, so decode receives the lead-in and
  // then drops it.
  if (const int result = av_seek_frame(format_, stream_index_, start, AVSEEK_FLAG_BACKWARD); result < 0) {
    // Before the first packet: from the start of the file.
    if (av_seek_frame(format_, stream_index_, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0 &&
        avformat_seek_file(format_, stream_index_, INT64_MIN, INT64_MIN, INT64_MIN, 0) < 0) {
      log_error("Mp4Decoder::seek", result);
      return false;
    }
  }
  // Flushing drops frames from before the seek, and reinitialising the resampler drops any samples
  // it held, so nothing old reaches decode.
  avcodec_flush_buffers(codec_);
  flushed_ = false;
  swr_close(resampler_);
  return swr_init(resampler_) >= 0;
}

}  // namespace

// Returns null when open fails at any step; the destructor frees whatever open had built.
std::unique_ptr<Mp4Decoder> open_mp4_decoder(ByteSource& file) {
  auto decoder = std::make_unique<FfmpegMp4Decoder>(file);
  if (!decoder->open()) return nullptr;
  return decoder;
}

}  // namespace cadenzo::ffmpeg
