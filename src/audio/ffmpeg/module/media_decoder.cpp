#include "audio/ffmpeg/module/media_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "audio/ffmpeg/module/module_log.h"

namespace cadenzo::ffmpeg {
namespace {

constexpr int read_buffer_size = 32768;
// The highest rate the program's readers take.
constexpr int max_sample_rate = 384000;
// More than any real recording has; a header that claims more is damaged.
constexpr int max_channels = 64;
constexpr std::int64_t max_seconds = 100 * 3600;
// Below any codec's rate, silence included: a length the file's bytes cannot hold.
constexpr double min_bits_per_second = 64;
// The decoders that build on what came before (overlapping windows, a bit reservoir,
// Opus' pre-roll) settle within this, at least, after a seek.
constexpr int min_preroll_divisor = 5;  // a fifth of a second
constexpr int seek_attempts = 3;
constexpr int grid_learning_frames = 4;
constexpr double max_timeline_samples = 1e15;

int read_callback(void* opaque, std::uint8_t* buffer, int size) {
  if (size <= 0) return 0;
  const int got = static_cast<ByteSource*>(opaque)->read(buffer, size);
  return got <= 0 ? AVERROR_EOF : got;
}

std::int64_t seek_callback(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<ByteSource*>(opaque);
  if (whence & AVSEEK_SIZE) return file->size();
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
  if (!entry || std::sscanf(entry->value, "%*x %x %x %llx", &priming, &padding, &samples) != 3) return {};
  if (samples == 0 || samples >= (1ull << 40) || priming >= 16384) return {};
  return {priming, static_cast<std::int64_t>(samples)};
}

// The audio stream marked as the default, else the first; -1 when there is none.
int chosen_stream(const AVFormatContext* format) {
  int first = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (stream->disposition & AV_DISPOSITION_DEFAULT) return static_cast<int>(i);
    if (first < 0) first = static_cast<int>(i);
  }
  return first;
}

void copy_name(char* to, std::size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

class FfmpegMediaDecoder final : public MediaDecoder {
 public:
  explicit FfmpegMediaDecoder(ByteSource& file) : file_(file) {}
  ~FfmpegMediaDecoder() override {
    for (AVFrame*& kept : run_) av_frame_free(&kept);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    av_channel_layout_uninit(&resampler_layout_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }

  Refusal open(Containers containers);
  const Stream& stream() const override { return description_; }
  bool decode(std::int64_t from, const std::int16_t** pcm, int* frames) override;
  bool seek(std::int64_t sample) override;

 private:
  Refusal open_decoder();
  // The stream's end in its own samples, from the container's claims or, where it only
  // guesses from the bitrate, by reading every packet; AV_NOPTS_VALUE when unknown.
  std::int64_t stream_end();
  // The stream's next packet to the decoder; false at the end of the file.
  bool read_packet();
  // The next decoded frame into frame_, its first sample's place (in the stream's own
  // count) into frame_at_; false at the end or after an error.
  bool next_frame();
  // The decoder's next frame into frame_, not placed.
  bool receive_frame();
  // Timestamps coarser than a sample, frames of differing sizes.
  bool needs_alignment() const { return coarse_ && grid_ == 0; }
  // Decodes a run of frames after a seek into run_ and places its start (next_at_).
  void align_run();
  bool seek_to_start();
  // From the start again, its first frame held.
  bool restart();
  void reset_decoder();
  // Where timestamps are coarser than a sample: the size of every frame, when all are
  // alike, learnt from the first few (else 0).
  void learn_grid();
  // `samples` rounded to the nearest whole number of frames of the grid.
  std::int64_t on_grid(std::int64_t samples) const;
  // The song's length as the decoder gives it: the last second before `claimed`
  // decoded (all of it when nothing is claimed); 0 when the file cannot seek.
  std::int64_t decoded_length(std::int64_t claimed);
  // Places the demuxer `backoff` samples before `sample` and decodes the first frame
  // there (held for decode()).
  bool seek_before(std::int64_t sample, std::int64_t backoff);
  // frame_ as 16-bit PCM of the stream's channels into pcm_; the frames made.
  int convert();
  std::int64_t to_samples(std::int64_t timestamp) const {
    return av_rescale_q(timestamp, time_base_, AVRational{1, description_.sample_rate});
  }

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
  std::int64_t preroll_ = 0;
  std::int64_t first_packet_pts_ = AV_NOPTS_VALUE;
  std::int64_t frame_at_ = 0;
  std::int64_t next_at_ = 0;      // where the frame after frame_ begins
  bool held_ = false;             // frame_ holds a frame decode() has not given yet
  bool at_start_ = false;         // the next frame is the first from the start of the file
  int grid_ = 0;                  // the frame size on rounded timestamps
  std::int64_t grid_origin_ = 0;  // the first packet's place, where the grid begins
  std::int64_t tick_ = 0;         // a timestamp's step, in samples
  bool coarse_ = false;           // timestamps coarser than a sample
  bool counted_ = false;          // frames are placed by counting from the run's start
  std::deque<AVFrame*> run_;
  bool flushed_ = false;  // the decoder has been told the packets ended
  // What the resampler was set up for.
  int resampler_format_ = -1;
  int resampler_rate_ = 0;
  AVChannelLayout resampler_layout_{};
  std::vector<std::int16_t> pcm_;
};

MediaDecoder::Refusal FfmpegMediaDecoder::open(Containers containers) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(read_buffer_size));
  if (!buffer) return Refusal::damaged;
  io_ = avio_alloc_context(buffer, read_buffer_size, 0, &file_, read_callback, nullptr, seek_callback);
  if (!io_) {
    av_free(buffer);
    return Refusal::damaged;
  }
  format_ = avformat_alloc_context();
  if (!format_) return Refusal::damaged;
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVInputFormat* only = containers == Containers::mp4 ? av_find_input_format("mov") : nullptr;
  if (const int result = avformat_open_input(&format_, nullptr, only, nullptr); result < 0) {
    log_error("MediaDecoder::open", result);
    return Refusal::unknown;  // the context was freed
  }
  // Pictures and subtitles are not looked at.
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (format_->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) format_->streams[i]->discard = AVDISCARD_ALL;
  }
  if (const int result = avformat_find_stream_info(format_, nullptr); result < 0) {
    log_error("MediaDecoder::stream_info", result);
    return Refusal::damaged;
  }
  stream_index_ = chosen_stream(format_);
  if (stream_index_ < 0) return Refusal::no_sound;
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (static_cast<int>(i) != stream_index_) format_->streams[i]->discard = AVDISCARD_ALL;
  }
  return open_decoder();
}

MediaDecoder::Refusal FfmpegMediaDecoder::open_decoder() {
  const AVStream* stream = format_->streams[stream_index_];
  const AVCodecParameters* parameters = stream->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  // A codec FFmpeg does not decode is no sound the program reads, not a damaged file.
  if (!decoder) return Refusal::unknown;
  copy_name(description_.codec, sizeof description_.codec, decoder->name);
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(parameters->codec_id);
  copy_name(description_.description, sizeof description_.description,
            descriptor && descriptor->long_name ? descriptor->long_name : decoder->name);
  codec_ = avcodec_alloc_context3(decoder);
  if (!codec_ || avcodec_parameters_to_context(codec_, parameters) < 0) return Refusal::damaged;
  codec_->pkt_timebase = stream->time_base;
  codec_->thread_count = 1;
  if (const int result = avcodec_open2(codec_, decoder, nullptr); result < 0) {
    log_error("MediaDecoder::decoder", result);
    return Refusal::damaged;
  }
  time_base_ = stream->time_base;
  const int rate = codec_->sample_rate;
  const int channels = codec_->ch_layout.nb_channels;
  if (rate <= 0 || rate > max_sample_rate || channels <= 0 || channels > max_channels || time_base_.num <= 0 ||
      time_base_.den <= 0) {
    return Refusal::damaged;
  }
  description_.sample_rate = rate;
  description_.channels = channels == 1 ? 1 : 2;
  preroll_ = std::max<std::int64_t>(
      {parameters->seek_preroll, 2 * std::int64_t{codec_->frame_size}, rate / min_preroll_divisor});
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_) return Refusal::damaged;

  GaplessTag gapless = gapless_tag(stream->metadata);
  if (gapless.samples == 0) gapless = gapless_tag(format_->metadata);
  const std::int64_t claimed_end = gapless.samples > 0 ? AV_NOPTS_VALUE : stream_end();
  // The first sound the decoder gives, its priming dropped, is the song's first
  // sample; an MP4 without an edit list (its first packet at 0 or later) names its
  // priming in iTunes' tag alone.
  at_start_ = true;
  if (!next_frame()) return Refusal::damaged;
  std::int64_t first_at = frame_at_;
  int first_samples = frame_->nb_samples;
  learn_grid();
  if (needs_alignment()) {
    // Placed again, this time to the sample.
    if (!restart()) return Refusal::damaged;
    first_at = frame_at_;
    first_samples = frame_->nb_samples;
  }
  if (grid_ > 0) {
    const std::int64_t trimmed = std::max<std::int64_t>(grid_ - first_samples, 0);
    origin_ = grid_origin_ + on_grid(first_at - grid_origin_ - trimmed) + trimmed;
  } else {
    origin_ = first_at;
  }
  if (first_packet_pts_ != AV_NOPTS_VALUE && first_packet_pts_ >= 0) origin_ += gapless.priming;
  std::int64_t samples = gapless.samples;
  if (samples == 0) {
    // The container's claim where the decoder gives that much; what it gives where the
    // claim is longer (rounded timestamps, a last packet's padding).
    const std::int64_t claimed = claimed_end == AV_NOPTS_VALUE ? 0 : claimed_end - origin_;
    const std::int64_t decoded = decoded_length(claimed);
    samples = claimed > 0 && (decoded <= 0 || claimed < decoded) ? claimed : decoded;
  }
  if (samples <= 0 || samples > max_seconds * rate) return Refusal::damaged;
  const double seconds = static_cast<double>(samples) / rate;
  if (file_.size() > 0 && static_cast<double>(file_.size()) * 8 < seconds * min_bits_per_second) {
    return Refusal::damaged;
  }
  description_.samples = samples;
  description_.bitrate = parameters->bit_rate > 0 ? parameters->bit_rate : format_->bit_rate;
  if (description_.bitrate <= 0 || description_.bitrate > INT_MAX) {
    description_.bitrate =
        static_cast<std::int64_t>(static_cast<double>(file_.size()) * 8 * rate / static_cast<double>(samples));
  }
  return restart() ? Refusal::none : Refusal::damaged;
}

void FfmpegMediaDecoder::learn_grid() {
  // Timestamps finer than a sample place every frame exactly.
  if (std::int64_t{time_base_.num} * description_.sample_rate <= time_base_.den) return;
  coarse_ = true;
  grid_origin_ = first_packet_pts_ == AV_NOPTS_VALUE ? 0 : to_samples(first_packet_pts_);
  tick_ = to_samples(1) + 1;
  // Rounded ones (Matroska's and ASF's milliseconds) place frames of one size on their
  // grid: the size is learnt from the frames after the first.
  int size = 0;
  for (int i = 0; i < grid_learning_frames; ++i) {
    if (!next_frame()) return;
    if (size != 0 && frame_->nb_samples != size) return;  // sizes vary: timestamps only
    size = frame_->nb_samples;
  }
  grid_ = size;
}

std::int64_t FfmpegMediaDecoder::on_grid(std::int64_t samples) const {
  const std::int64_t half = grid_ / 2;
  return (samples >= 0 ? (samples + half) / grid_ : -((-samples + half) / grid_)) * grid_;
}

std::int64_t FfmpegMediaDecoder::decoded_length(std::int64_t claimed) {
  if (!(io_->seekable & AVIO_SEEKABLE_NORMAL)) return 0;
  const std::int64_t tail = std::max<std::int64_t>(claimed - description_.sample_rate, 0);
  if (tail > 0 && !seek(tail)) return 0;
  if (tail == 0 && !restart()) return 0;
  std::int64_t end = 0;
  while (held_ || next_frame()) {
    held_ = false;
    end = std::max(end, frame_at_ - origin_ + frame_->nb_samples);
    av_frame_unref(frame_);
  }
  return end;
}

bool FfmpegMediaDecoder::restart() {
  if (!seek_to_start()) return false;
  reset_decoder();
  at_start_ = true;
  next_at_ = origin_;
  if (needs_alignment()) align_run();
  held_ = next_frame();
  return held_;
}

void FfmpegMediaDecoder::reset_decoder() {
  for (AVFrame*& kept : run_) av_frame_free(&kept);
  run_.clear();
  counted_ = false;
  avcodec_flush_buffers(codec_);
  flushed_ = false;
  held_ = false;
  if (resampler_) {
    swr_close(resampler_);
    if (swr_init(resampler_) < 0) swr_free(&resampler_);
  }
}

std::int64_t FfmpegMediaDecoder::stream_end() {
  const AVStream* stream = format_->streams[stream_index_];
  if (format_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) return to_samples(start + stream->duration);
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
      const std::int64_t format_start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
      return av_rescale_q(format_start + format_->duration, AV_TIME_BASE_Q, AVRational{1, description_.sample_rate});
    }
  }
  // A raw stream without an index: what its packets add up to.
  std::int64_t end = AV_NOPTS_VALUE;
  while (av_read_frame(format_, packet_) >= 0) {
    if (packet_->stream_index == stream_index_ && packet_->pts != AV_NOPTS_VALUE && packet_->duration > 0) {
      end = std::max(end, packet_->pts + packet_->duration);
    }
    av_packet_unref(packet_);
  }
  if (!seek_to_start()) return AV_NOPTS_VALUE;
  return end == AV_NOPTS_VALUE ? end : to_samples(end);
}

bool FfmpegMediaDecoder::read_packet() {
  int read = 0;
  while ((read = av_read_frame(format_, packet_)) >= 0 && packet_->stream_index != stream_index_) {
    av_packet_unref(packet_);
  }
  if (read < 0) return false;
  if (first_packet_pts_ == AV_NOPTS_VALUE) first_packet_pts_ = packet_->pts;
  const int sent = avcodec_send_packet(codec_, packet_);
  av_packet_unref(packet_);
  // A damaged packet is passed over.
  if (sent < 0 && sent != AVERROR(EAGAIN)) log_error("MediaDecoder::packet", sent);
  return true;
}

bool FfmpegMediaDecoder::receive_frame() {
  for (;;) {
    const int received = avcodec_receive_frame(codec_, frame_);
    if (received == 0) return true;
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) {
      log_error("MediaDecoder::decode", received);
      return false;
    }
    if (flushed_) return false;
    // The decoder wants the next packet of the stream.
    if (!read_packet()) {
      flushed_ = true;
      avcodec_send_packet(codec_, nullptr);
    }
  }
}

bool FfmpegMediaDecoder::next_frame() {
  if (!run_.empty()) {
    // A frame of the run align_run placed: counted on from its start.
    av_frame_unref(frame_);
    av_frame_move_ref(frame_, run_.front());
    av_frame_free(&run_.front());
    run_.pop_front();
  } else if (!receive_frame()) {
    return false;
  }
  const std::int64_t pts = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
  if (counted_) {
    frame_at_ = next_at_;
  } else {
    frame_at_ = pts == AV_NOPTS_VALUE ? next_at_ : to_samples(pts);
  }
  if (grid_ > 0 && pts != AV_NOPTS_VALUE) {
    // A frame whose start the decoder dropped (the priming) ends on the grid.
    const std::int64_t trimmed = at_start_ ? std::max<std::int64_t>(grid_ - frame_->nb_samples, 0) : 0;
    const std::int64_t snapped = grid_origin_ + on_grid(frame_at_ - grid_origin_ - trimmed) + trimmed;
    // Off the grid by more than a timestamp's rounding: a frame of another size came before.
    if (std::abs(snapped - frame_at_) <= tick_) frame_at_ = snapped;
  }
  at_start_ = false;
  next_at_ = frame_at_ + frame_->nb_samples;
  return true;
}

void FfmpegMediaDecoder::align_run() {
  // Each frame's rounded timestamp bounds where the run starts, less the frames before
  // it; frames of differing sizes narrow the bounds to one sample within a second.
  const double per_tick = static_cast<double>(time_base_.num) * description_.sample_rate / time_base_.den;
  double low = -HUGE_VAL, high = HUGE_VAL;
  std::int64_t counted = 0;
  std::int64_t first_pts = AV_NOPTS_VALUE;
  while (counted < description_.sample_rate && !(high - low < 1) && receive_frame()) {
    if (frame_->pts != AV_NOPTS_VALUE) {
      if (first_pts == AV_NOPTS_VALUE)
        first_pts = frame_->pts - av_rescale_q(counted, AVRational{1, description_.sample_rate}, time_base_);
      low = std::max(low, (static_cast<double>(frame_->pts) - 0.5) * per_tick - static_cast<double>(counted));
      high = std::min(high, (static_cast<double>(frame_->pts) + 0.5) * per_tick - static_cast<double>(counted));
    }
    AVFrame* kept = av_frame_alloc();
    if (!kept) break;
    av_frame_move_ref(kept, frame_);
    counted += kept->nb_samples;
    run_.push_back(kept);
  }
  counted_ = true;
  // No timestamp at all leaves the bounds open; a wild one beyond any song's length.
  if (std::isfinite(low) && std::isfinite(high) && low <= high && std::abs(low) < max_timeline_samples) {
    next_at_ = static_cast<std::int64_t>(std::ceil(low - 1e-6));
  } else if (first_pts != AV_NOPTS_VALUE) {
    next_at_ = to_samples(first_pts);
  }
}

int FfmpegMediaDecoder::convert() {
  const int count = frame_->nb_samples;
  if (!resampler_ || frame_->format != resampler_format_ || frame_->sample_rate != resampler_rate_ ||
      av_channel_layout_compare(&frame_->ch_layout, &resampler_layout_) != 0) {
    AVChannelLayout in_layout{};
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame_->ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&in_layout, frame_->ch_layout.nb_channels > 0 ? frame_->ch_layout.nb_channels
                                                                              : codec_->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in_layout, &frame_->ch_layout) < 0) {
      return 0;
    }
    AVChannelLayout out_layout{};
    av_channel_layout_default(&out_layout, description_.channels);
    swr_free(&resampler_);
    const int in_rate = frame_->sample_rate > 0 ? frame_->sample_rate : description_.sample_rate;
    const bool made =
        in_layout.nb_channels > 0 && in_layout.nb_channels <= max_channels && in_rate <= max_sample_rate &&
        swr_alloc_set_opts2(&resampler_, &out_layout, AV_SAMPLE_FMT_S16, description_.sample_rate, &in_layout,
                            static_cast<AVSampleFormat>(frame_->format), in_rate, 0, nullptr) >= 0 &&
        swr_init(resampler_) >= 0;
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_uninit(&resampler_layout_);
    if (!made) {
      swr_free(&resampler_);
      return 0;
    }
    av_channel_layout_copy(&resampler_layout_, &frame_->ch_layout);
    resampler_format_ = frame_->format;
    resampler_rate_ = frame_->sample_rate;
  }
  const int room = swr_get_out_samples(resampler_, count);
  if (room <= 0) return 0;
  pcm_.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(description_.channels));
  auto* out = reinterpret_cast<std::uint8_t*>(pcm_.data());
  const int converted =
      swr_convert(resampler_, &out, room, const_cast<const std::uint8_t**>(frame_->extended_data), count);
  return std::max(converted, 0);
}

bool FfmpegMediaDecoder::decode(std::int64_t from, const std::int16_t** pcm, int* frames) {
  for (;;) {
    if (!held_ && !next_frame()) return false;
    held_ = false;
    const std::int64_t at = frame_at_ - origin_;
    const std::int64_t count = frame_->nb_samples;
    const std::int64_t skip = from == any_sample ? 0 : std::clamp<std::int64_t>(from - at, 0, count);
    if (skip >= count) {
      av_frame_unref(frame_);
      continue;
    }
    const int converted = convert();
    av_frame_unref(frame_);
    if (converted <= skip) continue;
    *pcm = pcm_.data() + skip * description_.channels;
    *frames = static_cast<int>(converted - skip);
    return true;
  }
}

bool FfmpegMediaDecoder::seek_to_start() {
  if (av_seek_frame(format_, stream_index_, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0 &&
      avformat_seek_file(format_, stream_index_, INT64_MIN, INT64_MIN, INT64_MIN, 0) < 0 &&
      av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
    return false;
  }
  return true;
}

bool FfmpegMediaDecoder::seek_before(std::int64_t sample, std::int64_t backoff) {
  const std::int64_t start =
      av_rescale_q(sample + origin_ - backoff, AVRational{1, description_.sample_rate}, time_base_);
  if (av_seek_frame(format_, stream_index_, start, AVSEEK_FLAG_BACKWARD) < 0 && !seek_to_start()) {
    log_error("MediaDecoder::seek", AVERROR(EINVAL));
    return false;
  }
  reset_decoder();
  next_at_ = sample + origin_ - backoff;
  if (needs_alignment()) align_run();
  held_ = next_frame();
  return held_;
}

bool FfmpegMediaDecoder::seek(std::int64_t sample) {
  // A demuxer without an index may land later than asked: then further back, and at
  // last from the start.
  std::int64_t backoff = preroll_;
  for (int attempt = 0; attempt < seek_attempts; ++attempt, backoff *= 8) {
    if (!seek_before(sample, backoff)) break;
    const std::int64_t at = frame_at_ - origin_;
    if (at <= std::max<std::int64_t>(sample - preroll_ / 2, 0)) return true;
  }
  return restart() || sample == 0;
}

}  // namespace

std::unique_ptr<MediaDecoder> open_media_decoder(ByteSource& file, MediaDecoder::Containers containers,
                                                 MediaDecoder::Refusal* refusal) {
  auto decoder = std::make_unique<FfmpegMediaDecoder>(file);
  const MediaDecoder::Refusal why = decoder->open(containers);
  if (refusal) *refusal = why;
  if (why != MediaDecoder::Refusal::none) return nullptr;
  return decoder;
}

}  // namespace cadenzo::ffmpeg
