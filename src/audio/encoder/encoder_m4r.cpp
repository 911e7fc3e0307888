#include "audio/encoder/encoder_m4r.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>

#include "audio/readers/ffmpeg_log.h"
#include "base/log.h"

namespace cadenzo {
namespace {

constexpr int io_buffer_size = 32768;

void report(const char* operation, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  get_log() << "ERROR: EncoderM4R::" << operation << " error=" << text << "\n";
}

}  // namespace

struct EncoderM4R::Library {
  AVCodecContext* codec = nullptr;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVStream* stream = nullptr;
  int channels = 0;
  int input_rate = 0;
  std::int64_t next_pts = 0;
  bool header_written = false;

  ~Library() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    if (fifo) av_audio_fifo_free(fifo);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

EncoderM4R::EncoderM4R(int bitrate) : bitrate_(bitrate) { route_ffmpeg_log(); }

EncoderM4R::~EncoderM4R() {
  LockGuard guard(sink_lock());
  library_.reset();
}

int EncoderM4R::output_rate(int input_rate) {
  static constexpr int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
  for (const int rate : rates) {
    if (rate >= input_rate) return rate;
  }
  return 96000;
}

int EncoderM4R::write_bytes(const std::uint8_t* bytes, int size) {
  if (size <= 0) return 0;
  // Bytes over those already emitted carry their offset; the rest are appended.
  const std::int64_t over = std::clamp<std::int64_t>(end_ - position_, 0, size);
  if (over > 0) {
    AudioChunk chunk{SharedBuffer::copy_of(bytes, static_cast<std::uint32_t>(over)), static_cast<std::int32_t>(over), 0, 0, 0,
                     position_};
    emit(*this, chunk);
  }
  if (over < size) {
    const auto rest = static_cast<std::uint32_t>(size - over);
    emit(*this, AudioChunk{SharedBuffer::copy_of(bytes + over, rest), static_cast<std::int32_t>(rest), 0, 0, 0});
  }
  position_ += size;
  end_ = std::max(end_, position_);
  return size;
}

std::int64_t EncoderM4R::seek_bytes(std::int64_t offset, int whence) {
  if (whence & AVSEEK_SIZE) return end_;
  whence &= ~AVSEEK_FORCE;
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target += position_;
  if (whence == SEEK_END) target += end_;
  if (target < 0 || target > end_) return -1;
  position_ = target;
  return target;
}

bool EncoderM4R::open(const AudioChunk& format) {
  auto lib = std::make_unique<Library>();
  lib->channels = format.channels;
  lib->input_rate = format.sample_rate;
  const int rate = output_rate(format.sample_rate);
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
  lib->codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
  if (!lib->codec) return false;
  AVCodecContext& codec = *lib->codec;
  codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
  codec.sample_rate = rate;
  av_channel_layout_default(&codec.ch_layout, lib->channels);
  codec.bit_rate = bitrate_;
  codec.profile = FF_PROFILE_AAC_LOW;
  codec.time_base = AVRational{1, rate};

  if (const int result = avformat_alloc_output_context2(&lib->format, nullptr, "ipod", nullptr); result < 0) {
    report("format", result);
    return false;
  }
  if (lib->format->oformat->flags & AVFMT_GLOBALHEADER) codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The "fast" coder, not the default two-loop one: that one throws bursts of noise up
  // to full scale into the first and last frames of a sound that starts or stops dead,
  // as ring tones do, at the low bitrates they have.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "aac_coder", "fast", 0);
  const int opened = avcodec_open2(lib->codec, encoder, &options);
  av_dict_free(&options);
  if (const int result = opened; result < 0) {
    report("encoder", result);
    return false;
  }
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(io_buffer_size));
  if (!buffer) return false;
  lib->io = avio_alloc_context(
      buffer, io_buffer_size, 1, this, nullptr,
      [](void* self, std::uint8_t* bytes, int size) { return static_cast<EncoderM4R*>(self)->write_bytes(bytes, size); },
      [](void* self, std::int64_t offset, int whence) { return static_cast<EncoderM4R*>(self)->seek_bytes(offset, whence); });
  if (!lib->io) {
    av_free(buffer);
    return false;
  }
  lib->format->pb = lib->io;
  lib->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  lib->stream = avformat_new_stream(lib->format, nullptr);
  if (!lib->stream || avcodec_parameters_from_context(lib->stream->codecpar, lib->codec) < 0) return false;
  lib->stream->time_base = codec.time_base;

  AVChannelLayout layout;
  av_channel_layout_default(&layout, lib->channels);
  if (swr_alloc_set_opts2(&lib->resampler, &layout, AV_SAMPLE_FMT_FLTP, rate, &layout,
                          format.bits_per_sample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16, format.sample_rate, 0,
                          nullptr) < 0 ||
      swr_init(lib->resampler) < 0) {
    return false;
  }
  lib->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, lib->channels, codec.frame_size * 2);
  lib->frame = av_frame_alloc();
  lib->packet = av_packet_alloc();
  if (!lib->fifo || !lib->frame || !lib->packet) return false;
  library_ = std::move(lib);
  if (const int result = avformat_write_header(library_->format, nullptr); result < 0) {
    report("header", result);
    return false;
  }
  library_->header_written = true;
  return true;
}

bool EncoderM4R::write_packets() {
  Library& lib = *library_;
  for (;;) {
    const int received = avcodec_receive_packet(lib.codec, lib.packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) {
      report("packet", received);
      return false;
    }
    av_packet_rescale_ts(lib.packet, lib.codec->time_base, lib.stream->time_base);
    lib.packet->stream_index = lib.stream->index;
    const int written = av_write_frame(lib.format, lib.packet);
    av_packet_unref(lib.packet);
    if (written < 0) {
      report("write", written);
      return false;
    }
  }
}

bool EncoderM4R::encode(bool end) {
  Library& lib = *library_;
  const int frame_size = lib.codec->frame_size;
  while (av_audio_fifo_size(lib.fifo) >= frame_size || (end && av_audio_fifo_size(lib.fifo) > 0)) {
    const int count = std::min(av_audio_fifo_size(lib.fifo), frame_size);
    av_frame_unref(lib.frame);
    lib.frame->nb_samples = count;
    lib.frame->format = AV_SAMPLE_FMT_FLTP;
    lib.frame->sample_rate = lib.codec->sample_rate;
    av_channel_layout_copy(&lib.frame->ch_layout, &lib.codec->ch_layout);
    if (av_frame_get_buffer(lib.frame, 0) < 0) return false;
    av_audio_fifo_read(lib.fifo, reinterpret_cast<void**>(lib.frame->data), count);
    lib.frame->pts = lib.next_pts;
    lib.next_pts += count;
    if (const int sent = avcodec_send_frame(lib.codec, lib.frame); sent < 0) {
      report("encode", sent);
      return false;
    }
    if (!write_packets()) return false;
  }
  if (!end) return true;
  avcodec_send_frame(lib.codec, nullptr);
  return write_packets();
}

void EncoderM4R::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  if (failed_ || finished_ || !plain_pcm(chunk) || !accepts_input_rate(chunk.sample_rate)) return;
  if (!library_ && !open(chunk)) {
    failed_ = true;
    library_.reset();
    return;
  }
  Library& lib = *library_;
  if (chunk.channels != lib.channels || chunk.sample_rate != lib.input_rate) return;
  const int frames = static_cast<int>(chunk.frames());
  const int room = swr_get_out_samples(lib.resampler, frames);
  if (room <= 0 || av_audio_fifo_realloc(lib.fifo, av_audio_fifo_size(lib.fifo) + room) < 0) return;
  std::uint8_t** planes = nullptr;
  if (av_samples_alloc_array_and_samples(&planes, nullptr, lib.channels, room, AV_SAMPLE_FMT_FLTP, 0) < 0) return;
  const std::uint8_t* in = chunk.data.data();
  const int converted = swr_convert(lib.resampler, planes, room, &in, frames);
  if (converted > 0) av_audio_fifo_write(lib.fifo, reinterpret_cast<void**>(planes), converted);
  av_freep(&planes[0]);
  av_freep(&planes);
  if (!encode(false)) failed_ = true;
}

void EncoderM4R::flush() {
  LockGuard guard(sink_lock());
  if (!library_ || failed_ || finished_) return;
  finished_ = true;
  Library& lib = *library_;
  // What the resampler still holds.
  const int room = swr_get_out_samples(lib.resampler, 0);
  if (room > 0 && av_audio_fifo_realloc(lib.fifo, av_audio_fifo_size(lib.fifo) + room) >= 0) {
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, lib.channels, room, AV_SAMPLE_FMT_FLTP, 0) >= 0) {
      const int converted = swr_convert(lib.resampler, planes, room, nullptr, 0);
      if (converted > 0) av_audio_fifo_write(lib.fifo, reinterpret_cast<void**>(planes), converted);
      av_freep(&planes[0]);
      av_freep(&planes);
    }
  }
  if (!encode(true)) return;
  if (const int result = av_write_trailer(lib.format); result < 0) report("trailer", result);
  avio_flush(lib.io);
}

}  // namespace cadenzo
