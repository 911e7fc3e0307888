#include "audio/readers/file_reader_m4a.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "audio/readers/ffmpeg_log.h"
#include "base/log.h"

namespace cadenzo {
namespace {

constexpr int io_buffer_size = 32768;
// AAC decodes a frame from its own data and the one before (overlapping windows).
constexpr std::int64_t preroll_samples = 2048;
// decode_frame's `from` for the next frame, wherever it lies.
constexpr std::int64_t any_sample = INT64_MIN;

int read_callback(void* opaque, std::uint8_t* buffer, int size) {
  if (size <= 0) return 0;
  const std::uint32_t got = static_cast<FileStream*>(opaque)->read(buffer, static_cast<std::uint32_t>(size));
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t seek_callback(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<FileStream*>(opaque);
  if (whence & AVSEEK_SIZE) return static_cast<std::int64_t>(file->size());
  whence &= ~AVSEEK_FORCE;
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<std::int64_t>(file->tell());
  if (whence == SEEK_END) target += static_cast<std::int64_t>(file->size());
  if (target < 0 || !file->seek(static_cast<std::uint64_t>(target))) return -1;
  return target;
}

void report(const char* operation, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  get_log() << "FileReaderM4A::" << operation << " error=" << text << "\n";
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
  if (!entry || std::sscanf(entry->value, "%*x %x %x %llx", &priming, &padding, &samples) != 3) return {};
  if (samples == 0 || samples >= (1ull << 40) || priming >= 16384) return {};
  return {priming, static_cast<std::int64_t>(samples)};
}

}  // namespace

struct FileReaderM4A::Library {
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  AVRational time_base{1, 1};
  int rate = 0;
  int channels_out = 0;
  std::int64_t origin = 0;  // the sample index, in the stream's own count, of the song's first
  bool flushed = false;  // the decoder has been told the packets ended

  ~Library() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

FileReaderM4A::FileReaderM4A(WStringView path) {
  route_ffmpeg_log();
  LockGuard guard(reader_lock_);
  if (!file_.open(path, FileStream::read_mode) || !open()) {
    library_.reset();
    codec_name_.clear();
  }
}

FileReaderM4A::~FileReaderM4A() {
  LockGuard guard(reader_lock_);
  library_.reset();
}

bool FileReaderM4A::open() {
  std::uint8_t head[8];
  if (file_.read(head, 8) != 8 || std::memcmp(head + 4, "ftyp", 4) != 0 || !file_.seek(0)) return false;
  library_ = std::make_unique<Library>();
  Library& lib = *library_;
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(io_buffer_size));
  if (!buffer) return false;
  lib.io = avio_alloc_context(buffer, io_buffer_size, 0, &file_, read_callback, nullptr, seek_callback);
  if (!lib.io) {
    av_free(buffer);
    return false;
  }
  lib.format = avformat_alloc_context();
  if (!lib.format) return false;
  lib.format->pb = lib.io;
  lib.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the MP4 demuxer: nothing else is probed.
  if (const int result = avformat_open_input(&lib.format, nullptr, av_find_input_format("mov"), nullptr); result < 0) {
    report("open", result);
    return false;  // the context was freed
  }
  if (const int result = avformat_find_stream_info(lib.format, nullptr); result < 0) {
    report("stream_info", result);
    return false;
  }
  lib.stream = av_find_best_stream(lib.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (lib.stream < 0) return false;
  const AVStream* stream = lib.format->streams[lib.stream];
  const AVCodecParameters* parameters = stream->codecpar;
  if (parameters->codec_id == AV_CODEC_ID_AAC) {
    codec_name_ = u"AAC";
  } else if (parameters->codec_id == AV_CODEC_ID_ALAC) {
    codec_name_ = u"ALAC";
  } else {
    return false;
  }
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  lib.codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
  if (!lib.codec || avcodec_parameters_to_context(lib.codec, parameters) < 0) return false;
  lib.codec->pkt_timebase = stream->time_base;
  lib.codec->thread_count = 1;
  if (const int result = avcodec_open2(lib.codec, decoder, nullptr); result < 0) {
    report("decoder", result);
    return false;
  }
  lib.time_base = stream->time_base;
  lib.rate = lib.codec->sample_rate;
  const int channels = lib.codec->ch_layout.nb_channels;
  if (lib.rate <= 0 || lib.rate > max_sample_rate || channels <= 0 || lib.time_base.num <= 0 || lib.time_base.den <= 0) {
    return false;
  }
  lib.channels_out = channels == 1 ? 1 : 2;
  AVChannelLayout out_layout;
  av_channel_layout_default(&out_layout, lib.channels_out);
  if (lib.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&lib.codec->ch_layout, channels);
  if (swr_alloc_set_opts2(&lib.resampler, &out_layout, AV_SAMPLE_FMT_S16, lib.rate, &lib.codec->ch_layout,
                          lib.codec->sample_fmt, lib.rate, 0, nullptr) < 0 ||
      swr_init(lib.resampler) < 0) {
    return false;
  }
  lib.packet = av_packet_alloc();
  lib.frame = av_frame_alloc();
  if (!lib.packet || !lib.frame) return false;

  // The song's length: iTunes' count where it is given, else the stream's duration
  // (which an edit list has already cut to the sound).
  GaplessTag gapless = gapless_tag(stream->metadata);
  if (gapless.samples == 0) gapless = gapless_tag(lib.format->metadata);
  std::int64_t samples = gapless.samples;
  if (samples == 0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    samples = av_rescale_q(stream->duration, lib.time_base, AVRational{1, lib.rate});
  }
  if (samples == 0 && lib.format->duration != AV_NOPTS_VALUE && lib.format->duration > 0) {
    samples = av_rescale_q(lib.format->duration, AV_TIME_BASE_Q, AVRational{1, lib.rate});
  }
  if (samples <= 0) return false;
  // With an edit list the priming's packets come before time 0 and the song starts
  // there; without one the stream starts with the priming, which iTunes' tag counts.
  int read = 0;
  while ((read = av_read_frame(lib.format, lib.packet)) >= 0 && lib.packet->stream_index != lib.stream) {
    av_packet_unref(lib.packet);
  }
  const std::int64_t first_pts = read >= 0 && lib.packet->pts != AV_NOPTS_VALUE ? lib.packet->pts : 0;
  av_packet_unref(lib.packet);
  if (first_pts >= 0) lib.origin = gapless.priming;
  std::int64_t bitrate = parameters->bit_rate > 0 ? parameters->bit_rate : lib.format->bit_rate;
  if (bitrate <= 0) bitrate = static_cast<std::int64_t>(static_cast<double>(file_.size()) * 8 * lib.rate / samples);
  describe(lib.channels_out, lib.rate, samples, static_cast<int>(std::min<std::int64_t>(bitrate, INT_MAX)));
  return is_ok() && seek_library(0);
}

bool FileReaderM4A::decode_frame(std::int64_t from) {
  Library& lib = *library_;
  for (;;) {
    const int received = avcodec_receive_frame(lib.codec, lib.frame);
    if (received == 0) {
      const std::int64_t pts = lib.frame->best_effort_timestamp != AV_NOPTS_VALUE ? lib.frame->best_effort_timestamp : lib.frame->pts;
      const std::int64_t at =
          pts == AV_NOPTS_VALUE ? from : av_rescale_q(pts, lib.time_base, AVRational{1, lib.rate}) - lib.origin;
      const int count = lib.frame->nb_samples;
      const std::int64_t skip = from == any_sample ? 0 : std::clamp<std::int64_t>(from - at, 0, count);
      if (skip >= count) {
        av_frame_unref(lib.frame);
        continue;
      }
      SharedBuffer pcm = SharedBuffer::allocate(static_cast<std::uint32_t>(count) * 2 * static_cast<std::uint32_t>(lib.channels_out));
      std::uint8_t* out = pcm.writable();
      const int converted = swr_convert(lib.resampler, &out, count, const_cast<const std::uint8_t**>(lib.frame->extended_data), count);
      av_frame_unref(lib.frame);
      if (converted <= skip) continue;
      const std::uint32_t frame_bytes = 2 * static_cast<std::uint32_t>(lib.channels_out);
      deliver(pcm.slice(static_cast<std::uint32_t>(skip) * frame_bytes, static_cast<std::uint32_t>(converted - skip) * frame_bytes));
      return true;
    }
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) {
      report("decode", received);
      return false;
    }
    if (lib.flushed) return false;
    // The decoder wants the next packet of the stream.
    int read = 0;
    while ((read = av_read_frame(lib.format, lib.packet)) >= 0 && lib.packet->stream_index != lib.stream) {
      av_packet_unref(lib.packet);
    }
    if (read < 0) {
      lib.flushed = true;
      avcodec_send_packet(lib.codec, nullptr);
      continue;
    }
    const int sent = avcodec_send_packet(lib.codec, lib.packet);
    av_packet_unref(lib.packet);
    // A damaged packet is passed over.
    if (sent < 0 && sent != AVERROR(EAGAIN)) report("packet", sent);
  }
}

bool FileReaderM4A::decode_more() { return library_ && decode_frame(any_sample); }

bool FileReaderM4A::seek_library(std::int64_t sample) {
  if (!library_) return false;
  Library& lib = *library_;
  const std::int64_t start = av_rescale_q(sample + lib.origin - preroll_samples, AVRational{1, lib.rate}, lib.time_base);
  if (const int result = av_seek_frame(lib.format, lib.stream, start, AVSEEK_FLAG_BACKWARD); result < 0) {
    // Before the first packet: from the start of the file.
    if (av_seek_frame(lib.format, lib.stream, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0 &&
        avformat_seek_file(lib.format, lib.stream, INT64_MIN, INT64_MIN, INT64_MIN, 0) < 0) {
      report("seek", result);
      return false;
    }
  }
  avcodec_flush_buffers(lib.codec);
  lib.flushed = false;
  swr_close(lib.resampler);
  if (swr_init(lib.resampler) < 0) return false;
  return decode_frame(sample) || sample == 0;
}

}  // namespace cadenzo
