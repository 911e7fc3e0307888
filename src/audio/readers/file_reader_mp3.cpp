/*
 * Reads an MP3 file as whole compressed frames, without decoding them, through a byte window
 * (window_, fill_, cursor_) that is searched for frame headers matching reference_. open finds the
 * audio between an ID3v2 tag and an ID3v1 tag, confirms the stream by two matching headers in a
 * row, then reads any VBR header to work out the frame count, the bitrate and the gapless delay
 * and padding. Positions are byte offsets. Samples and seconds map to offsets through a scanned
 * frame index (frame_offsets_) or through an average frame size. A seek starts early enough for
 * the bit reservoir, and read_frame marks the frames before deliver_from_ as preroll. Public
 * methods take reader_lock_; the _unlocked methods and private helpers expect it to be held
 * already.
 */
#include "audio/readers/file_reader_mp3.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/readers/mp3_frame_index.h"
#include "audio/readers/mp3_stream_headers.h"
#include "base/log.h"

namespace cadenzo {

FileReaderMP3::FileReaderMP3(WStringView path) {
  LockGuard guard(reader_lock_);
  ok_ = open(path);
}

bool FileReaderMP3::open(WStringView path) {
  if (!file_.open(path, FileStream::read_mode)) return false;
  const std::uint64_t size = file_.size();
  // Offsets are kept in 32 bits, so files of 4 GiB or more are refused.
  if (size > std::numeric_limits<std::uint32_t>::max()) return false;
  file_size_ = static_cast<std::uint32_t>(size);
  audio_end_ = file_size_;
  // An empty file opens with nothing in it to read.
  if (file_size_ == 0) return true;
  find_audio_range();
  // The range is found, the stream confirmed from its start, then the VBR header read; each step
  // repositions because the one before it moved the window.
  reposition(audio_start_);
  if (!confirm_stream()) return false;
  read_vbr_header();
  reposition(audio_start_);
  return ok_;
}

void FileReaderMP3::find_audio_range() {
  std::uint8_t bytes[10];
  if (file_.seek(0) && file_.read(bytes, sizeof bytes) == sizeof bytes) {
    const std::uint64_t tag = id3v2_tag_size(bytes, sizeof bytes);
    // A tag that would cover the whole file is ignored.
    if (tag < file_size_) audio_start_ = static_cast<std::uint32_t>(tag);
  }
  // An ID3v1 tag occupies the last 128 bytes and starts with "TAG".
  if (file_size_ >= audio_start_ + 128 && file_.seek(file_size_ - 128) && file_.read(bytes, 3) == 3 &&
      std::memcmp(bytes, "TAG", 3) == 0) {
    audio_end_ = file_size_ - 128;
  }
}

bool FileReaderMP3::confirm_stream() {
  // Bytes that are no stream are not searched to their end: a large file of anything
  // else is refused at once.
  const std::int64_t limit = std::int64_t{audio_start_} + search_limit;
  for (;;) {
    if (!ok_ || stream_position() > limit) return false;
    if (!sync_search(reference_)) {
      read_more();
      if (end_reached()) return false;
      continue;
    }
    read_more();
    const auto first = static_cast<std::uint32_t>(stream_position());
    // Skips the would-be frame's length, capped at the window's fill; only when a matching header
    // follows is the first one accepted.
    cursor_ = std::min(cursor_ + static_cast<std::uint32_t>(reference_.frame_length), fill_);
    if (cursor_ + 4 < fill_) {
      if (auto second = parse_frame_header(&window_[cursor_]); second && second->matches(reference_)) {
        // Any junk between the tag and the first confirmed frame is left out of the audio range.
        audio_start_ = first;
        return true;
      }
    }
    // A stray sync pattern: search on from behind the would-be frame.
    if (end_reached()) return false;
  }
}

void FileReaderMP3::read_vbr_header() {
  reposition(audio_start_);
  read_more();
  const auto first = parse_frame_header(&window_[cursor_]);
  if (!first) return;
  const auto vbr =
      parse_vbr_header(&window_[cursor_], std::min<std::uint32_t>(fill_ - cursor_, first->frame_length), *first);
  if (vbr) {
    // The header's frame is silence written by the encoder, not audio.
    audio_start_ += static_cast<std::uint32_t>(first->frame_length);
    reposition(audio_start_);
    // reference_, which every later header is matched against, becomes the first audio frame's
    // header.
    if (auto audio = next_frame()) reference_ = *audio;
  }
  const double audio_bytes = static_cast<double>(audio_end_ > audio_start_ ? audio_end_ - audio_start_ : 0);
  bool variable = vbr && vbr->variable;
  std::uint64_t frames = vbr ? vbr->frames : 0;
  if (!variable && frames > 0) {
    // A constant-rate header must fit the bytes that follow it (files joined after
    // encoding do not).
    const double expected = static_cast<double>(frames) * frame_seconds() * reference_.bitrate * 125.0;
    if (std::abs(expected - audio_bytes) > 0.05 * audio_bytes) frames = 0;
    // The frames are all of the stated rate: that is the stream's average.
    if (frames > 0) bitrate_ = reference_.bitrate * 1000;
  }
  if (!variable && frames == 0) {
    estimate_bitrate();
    // Frames with differing rates mark the stream as variable, which leads to the full scan below.
    variable = bitrate_ == 0;
  }
  if (variable) {
    frame_offsets_ = scan_frame_offsets(file_, audio_start_, audio_end_, reference_);
    frames = frame_offsets_.size();
    if (frames > 0)
      bitrate_ = static_cast<int>(std::lround(std::min(audio_bytes * 8 / (frames * frame_seconds()), 1e9)));
  }
  if (bitrate_ == 0) bitrate_ = reference_.bitrate * 1000;
  // Average frame size, e.g. 1152 × 128000 / (8 × 44100) ≈ 417.96 bytes.
  frame_bytes_ = reference_.sample_rate
                     ? static_cast<double>(reference_.samples_per_frame) * bitrate_ / (8.0 * reference_.sample_rate)
                     : 0;
  // Without a count, the frames are estimated from the audio bytes and the average frame size.
  if (frames == 0 && frame_bytes_ > 0) frames = static_cast<std::uint64_t>(std::llround(audio_bytes / frame_bytes_));
  frame_count_ = static_cast<std::int64_t>(frames);
  // The encoder's padding lies at the end of its own frames; a file that holds other
  // frames than those its header counts keeps its end as it is.
  const std::int64_t decoded = frame_count_ * reference_.samples_per_frame;
  // Gapless trimming applies only to layer 3, and only when the delays leave some decoded samples.
  if (vbr && vbr->gapless && reference_.layer == 3 && vbr->encoder_delay + decoder_delay < decoded) {
    gapless_ = true;
    encoder_delay_ = vbr->encoder_delay;
    // Padding is trimmed only when the header's frame count equals the count in use.
    if (vbr->frames == frames && encoder_delay_ + vbr->encoder_padding <= decoded)
      encoder_padding_ = vbr->encoder_padding;
  }
}

// Samples frames at up to 20 points; each counts only when the frame after it confirms
// it, so bytes inside a frame that look like a header are passed over. Leaves bitrate_
// at 0 when the frames differ (a VBR file without a header).
void FileReaderMP3::estimate_bitrate() {
  const std::uint32_t span = audio_end_ - audio_start_;
  // One point for every 100,000 bytes, from 1 to 20, e.g. a 350,000-byte span is sampled at 0, 1/3
  // and 2/3 of its length.
  const std::uint32_t points = std::clamp<std::uint32_t>(span / 100000, 1, 20);
  std::int32_t seen = 0;
  for (std::uint32_t i = 0; i < points; ++i) {
    reposition(audio_start_ + static_cast<std::uint64_t>(span) * i / points);
    for (int candidates = 0; candidates < 1000; ++candidates) {
      const auto frame = next_frame();
      if (!frame) break;
      if (!confirmed_by_next(*frame)) {
        // An unconfirmed candidate is passed over by a single byte, and the search goes on from
        // there.
        ++cursor_;
        continue;
      }
      if (seen != 0 && frame->bitrate != seen) {
        bitrate_ = 0;
        return;
      }
      seen = frame->bitrate;
      break;
    }
  }
  // When no point held a confirmed frame, the reference header's rate is used.
  bitrate_ = (seen ? seen : reference_.bitrate) * 1000;
}

bool FileReaderMP3::confirmed_by_next(const FrameHeader& header) {
  const std::uint32_t next = cursor_ + static_cast<std::uint32_t>(header.frame_length);
  // A frame reaching the audio end has no successor, so it counts as confirmed.
  if (stream_position() + header.frame_length >= audio_end_) return true;  // the last frame
  // When the next header is not in the window, the frame cannot be confirmed.
  if (next + 4 > fill_) return false;
  const auto following = parse_frame_header(&window_[next]);
  return following && following->matches(reference_);
}

double FileReaderMP3::frame_seconds() const {
  return reference_.sample_rate ? static_cast<double>(reference_.samples_per_frame) / reference_.sample_rate : 0;
}

// True after a read error, or when fewer than 4 bytes, a header's size, remain before audio_end_.
bool FileReaderMP3::end_reached() const { return !ok_ || stream_position() + 4 >= audio_end_; }

bool FileReaderMP3::read_more() {
  const std::uint32_t unread = fill_ - cursor_;
  // The window is refilled only when fewer than chunk_size bytes remain unread, so a whole chunk
  // usually follows the cursor.
  if (unread >= chunk_size || file_position_ >= file_size_) return true;
  std::memmove(window_.data(), window_.data() + cursor_, unread);
  const std::uint32_t wanted = std::min(file_size_ - file_position_, window_size - unread);
  const std::uint32_t got = file_.read(window_.data() + unread, wanted);
  // The first short read turns ok_ false and logs errno; later ones are not logged.
  if (ok_ && got < wanted) {
    get_log() << "FileReaderMP3::read_more error=" << errno << "\n";
    ok_ = false;
  }
  file_position_ += got;
  fill_ = unread + got;
  cursor_ = 0;
  return got > 0;
}

bool FileReaderMP3::sync_search(FrameHeader& header) {
  // A header needs 4 bytes, so the window's last bytes are retried only after a refill moves them
  // to the front.
  while (cursor_ + 4 < fill_) {
    if (auto parsed = parse_frame_header(&window_[cursor_])) {
      header = *parsed;
      return true;
    }
    ++cursor_;
  }
  return false;
}

std::optional<FrameHeader> FileReaderMP3::next_frame() {
  while (ok_) {
    if (end_reached()) return std::nullopt;
    read_more();
    FrameHeader header;
    // Without a header in the window, the loop refills and searches again until end_reached.
    if (!sync_search(header)) continue;
    // A header that does not match the reference is passed over byte by byte.
    if (header.matches(reference_)) {
      read_more();
      return header;
    }
    ++cursor_;
  }
  return std::nullopt;
}

bool FileReaderMP3::is_ok() {
  LockGuard guard(reader_lock_);
  return ok_;
}

bool FileReaderMP3::at_end() {
  LockGuard guard(reader_lock_);
  return end_reached();
}

double FileReaderMP3::frame_offset(std::int64_t frame) const {
  if (indexed()) {
    // Out of the index: a negative frame maps to the audio start, and one past its end to the
    // audio end.
    if (frame < 0) return audio_start_;
    return frame < static_cast<std::int64_t>(frame_offsets_.size()) ? frame_offsets_[static_cast<std::size_t>(frame)]
                                                                    : audio_end_;
  }
  return std::min(audio_start_ + static_cast<double>(frame) * frame_bytes_, static_cast<double>(audio_end_));
}

double FileReaderMP3::frame_at(std::int64_t offset) const {
  const std::int64_t at = std::clamp<std::int64_t>(offset, audio_start_, std::max(audio_start_, audio_end_));
  if (indexed()) {
    const auto next = std::upper_bound(frame_offsets_.begin(), frame_offsets_.end(), at);
    if (next == frame_offsets_.begin()) return 0;
    const std::size_t frame = static_cast<std::size_t>(next - frame_offsets_.begin()) - 1;
    const std::int64_t start = frame_offsets_[frame];
    const std::int64_t end = next == frame_offsets_.end() ? audio_end_ : *next;
    // The fractional part is the offset's place within its frame, e.g. a quarter of the way into
    // frame 10 gives 10.25.
    const double part = end > start ? static_cast<double>(at - start) / static_cast<double>(end - start) : 0;
    return static_cast<double>(frame) + std::min(part, 1.0);
  }
  return frame_bytes_ > 0 ? static_cast<double>(at - audio_start_) / frame_bytes_ : 0;
}

std::int64_t FileReaderMP3::seconds_to_units(double seconds) {
  // A non-positive or NaN time maps to the audio start.
  if (!(seconds > 0) || reference_.samples_per_frame == 0) return audio_start_;
  const double frame = (std::min(seconds, 1.0e7) * reference_.sample_rate + static_cast<double>(lead_in())) /
                       reference_.samples_per_frame;
  if (indexed()) return static_cast<std::int64_t>(frame_offset(static_cast<std::int64_t>(std::floor(frame))));
  return std::min<std::int64_t>(audio_start_ + static_cast<std::int64_t>(frame * frame_bytes_), audio_end_);
}

double FileReaderMP3::units_to_seconds(std::int64_t units) {
  if (reference_.sample_rate == 0) return 0;
  const double sample = frame_at(units) * reference_.samples_per_frame - static_cast<double>(lead_in());
  // The result is clamped to the song's trimmed length before it is turned into seconds.
  return std::clamp(sample, 0.0, static_cast<double>(sample_count_unlocked())) / reference_.sample_rate;
}

std::int64_t FileReaderMP3::sample_count_unlocked() const {
  const std::int64_t decoded = frame_count_ * reference_.samples_per_frame;
  // When gapless, the delay and the padding are taken off; the count never goes below 0.
  return std::max<std::int64_t>(decoded - (gapless_ ? encoder_delay_ + encoder_padding_ : 0), 0);
}

std::int64_t FileReaderMP3::sample_count() {
  LockGuard guard(reader_lock_);
  return sample_count_unlocked();
}

std::int64_t FileReaderMP3::length() {
  LockGuard guard(reader_lock_);
  return file_size_;
}

std::int64_t FileReaderMP3::position() {
  LockGuard guard(reader_lock_);
  // While preroll frames are read, the position reports no less than the seek target.
  return std::max<std::int64_t>(stream_position(), deliver_from_);
}

void FileReaderMP3::seek(std::int64_t units) {
  LockGuard guard(reader_lock_);
  seek_unlocked(std::clamp<std::int64_t>(units, 0, file_size_));
}

std::int64_t FileReaderMP3::seek_sample(std::int64_t sample) {
  LockGuard guard(reader_lock_);
  const std::int64_t per_frame = reference_.samples_per_frame;
  if (!ok_ || per_frame == 0) return 0;
  // E.g. with 1152 samples a frame and a lead_in() of 1000, sample 5000 gives raw 6000, frame 5,
  // and the call returns 5 × 1152 − 1000 = 4760, the first sample of that frame.
  const std::int64_t raw = std::clamp<std::int64_t>(sample, 0, sample_count_unlocked()) + lead_in();
  const std::int64_t frame = raw / per_frame;
  if (frame == 0) {
    seek_unlocked(0);
  } else if (indexed()) {
    seek_unlocked(static_cast<std::int64_t>(frame_offset(frame)));
  } else {
    // The estimate is within a byte or two of the frame's start: from half a frame
    // before it, the first frame is this one.
    seek_unlocked(std::llround(frame_offset(frame) - frame_bytes_ / 2));
  }
  return frame * per_frame - lead_in();
}

void FileReaderMP3::seek_unlocked(std::int64_t target) {
  // A target at or before the audio start needs no preroll and no resync.
  if (target <= audio_start_) {
    deliver_from_ = 0;
    resyncing_ = false;
    reposition(audio_start_);
    return;
  }
  // Frames found before this offset are delivered as preroll.
  deliver_from_ = static_cast<std::uint32_t>(std::min<std::int64_t>(target, file_size_));
  if (indexed()) {
    // Back from the frame asked for: at least three frames, and the reservoir's reach
    // between the first of them and the last.
    const std::size_t wanted = static_cast<std::size_t>(
        std::lower_bound(frame_offsets_.begin(), frame_offsets_.end(), target) - frame_offsets_.begin());
    std::size_t first = wanted;
    // Walks back at least three frames, and until the bytes between the second walked frame and
    // the one before the target reach max_reservoir.
    while (first > 0 && (wanted - first < 3 || frame_offsets_[wanted - 1] - frame_offsets_[first + 1] < max_reservoir))
      --first;
    resyncing_ = false;
    // A target past the last indexed frame reads from the audio end.
    reposition(first < frame_offsets_.size() ? frame_offsets_[first] : audio_end_);
    return;
  }
  // Between frames, from a point early enough for the reservoir and a few whole frames;
  // the first frame found there must be confirmed by the next.
  const std::int64_t early = max_reservoir + 4 * (std::int64_t{reference_.frame_length} + 1);
  resyncing_ = true;
  reposition(std::max<std::int64_t>(audio_start_, target - early));
}

void FileReaderMP3::reposition(std::int64_t offset) {
  file_position_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(offset, 0, file_size_));
  file_.seek(file_position_);
  fill_ = cursor_ = 0;
}

CompressedFrame FileReaderMP3::read_frame() {
  LockGuard guard(reader_lock_);
  if (!ok_) return {};
  std::optional<FrameHeader> frame;
  for (;;) {
    frame = next_frame();
    if (!frame || end_reached()) return {};
    // While resyncing, an unconfirmed header is skipped by one byte.
    if (!resyncing_ || confirmed_by_next(*frame)) break;
    ++cursor_;
  }
  resyncing_ = false;
  const bool preroll = stream_position() < deliver_from_;
  // The buffer is always chunk_size bytes, zero-filled past the bytes that are available; the
  // frame's true length travels with it.
  SharedBuffer bytes = SharedBuffer::allocate(chunk_size);
  std::uint8_t* out = bytes.writable();
  const std::uint32_t available = std::min(fill_ - cursor_, chunk_size);
  std::memcpy(out, window_.data() + cursor_, available);
  std::memset(out + available, 0, chunk_size - available);
  // The cursor moves past the frame, capped at the window's fill.
  cursor_ = std::min(cursor_ + static_cast<std::uint32_t>(frame->frame_length), fill_);
  return CompressedFrame{std::move(bytes), static_cast<std::uint32_t>(frame->frame_length), preroll};
}

AudioChunk FileReaderMP3::chunk_of(CompressedFrame frame) {
  if (frame.empty()) return {};
  return AudioChunk{std::move(frame.bytes), 0, 0, 0, frame.preroll ? mp3_preroll_frame : 0};
}

AudioChunk FileReaderMP3::pull(std::uint32_t) { return chunk_of(read_frame()); }

bool FileReaderMP3::pump_units(std::int64_t units) {
  // At least one chunk is pulled, until the position has moved by `units`; an empty chunk (the
  // end) returns false.
  if (units <= 0) return true;
  const std::int64_t start = position();
  do {
    AudioChunk chunk = pull(1);
    if (chunk.empty()) return false;
    emit(*this, chunk);
  } while (position() - start < units);
  return true;
}

bool FileReaderMP3::pump_seconds(double seconds) {
  if (seconds <= 0) return true;
  // Like pump_units, but measured in seconds of position.
  const double start = position_seconds();
  do {
    AudioChunk chunk = pull(1);
    if (chunk.empty()) return false;
    emit(*this, chunk);
  } while (position_seconds() - start < seconds);
  return true;
}

}  // namespace cadenzo
