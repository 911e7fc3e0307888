/*
 * Turns pushed 8- or 16-bit PCM into MP3 bytes through LAME and passes them downstream. on_data
 * gathers interleaved bytes in accumulator_ until a whole encoder frame is there, then
 * encode_accumulated splits it into left and right samples for lame_encode_buffer, and
 * emit_encoded passes the result on. For the stream's first encoder (tagged_), the first bytes are
 * held until LAME has encoded a frame; start_stream then either relies on LAME's own Info frame or
 * emits zeros where emit_info_frame later places one built by make_mp3_info_frame. A change of
 * format flushes and closes the encoder, and the next chunk opens an untagged one. Every member
 * runs under the sink lock, which the public entry points take.
 */
#include "audio/encoder/encoder_mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

#include "audio/core/pcm16.h"
#include "audio/encoder/mp3_info_frame.h"
#include "base/log.h"

namespace cadenzo {

EncoderMP3::EncoderMP3(int bitrate) : bitrate_(bitrate) {}

EncoderMP3::~EncoderMP3() {
  LockGuard guard(sink_lock());
  // With pass_on false, LAME is still flushed and closed, but its last bytes, the held bytes and
  // the Info frame are dropped.
  release_encoder(false);
}

int EncoderMP3::frames_encoded() {
  LockGuard guard(sink_lock());
  return frames_encoded_;
}

void EncoderMP3::report(const char* operation, int code) {
  get_log() << "ERROR: EncoderMP3::" << operation << " error=" << code << "\n";
}

bool EncoderMP3::create_encoder(int channels, int sample_rate) {
  if (!accepts_input_rate(sample_rate)) {
    report("create sample_rate", sample_rate);
    return false;
  }
  lame_t gf = lame_init();
  if (!gf) {
    report("create", -1);
    return false;
  }
  lame_set_in_samplerate(gf, sample_rate);
  lame_set_num_channels(gf, channels);
  // LAME takes kilobits per second, so 128000 becomes 128.
  lame_set_brate(gf, bitrate_ / 1000);
  // Only the stream's first frame may be the Info frame.
  tagged_ = frames_encoded_ == 0;
  // Only the first encoder asks LAME to reserve room for its Info frame; an encoder opened after a
  // change of format writes none.
  lame_set_bWriteVbrTag(gf, tagged_ ? 1 : 0);
  if (const int result = lame_init_params(gf); result < 0) {
    report("create", result);
    lame_close(gf);
    return false;
  }
  const int frame = lame_get_framesize(gf);
  // accumulator_, left_ and right_ are sized for max_frame_samples, so a longer frame would
  // overrun them.
  if (frame <= 0 || frame > static_cast<int>(max_frame_samples)) {
    report("create frame_size", frame);
    lame_close(gf);
    return false;
  }
  encoder_ = gf;
  frame_samples_ = static_cast<std::uint32_t>(frame);
  fill_ = 0;
  return true;
}

void EncoderMP3::flush_unlocked(bool pass_on) {
  if (!encoder_) return;
  // The last partial frame is encoded too, so the fragment's tail is not lost.
  const std::uint32_t frame_bytes = static_cast<std::uint32_t>(channels_ * bits_ / 8);
  if (pass_on && frame_bytes && fill_ >= frame_bytes) encode_accumulated(fill_ / frame_bytes);
  fill_ = 0;
  const int size = lame_encode_flush(encoder_, output_.data(), static_cast<int>(output_.size()));
  if (size < 0) {
    report("flush", size);
    return;
  }
  // Without pass_on, the flushed bytes are dropped and no Info frame is written.
  if (!pass_on) return;
  emit_encoded(output_.data(), size);
  // A stream still holding its first bytes (fewer than one frame was encoded before the flush)
  // starts here, so those bytes go out before the Info frame.
  if (tagged_ && !started_) start_stream();
  if (tagged_) emit_info_frame();
  // Cleared so that a later flush or encoder writes no second Info frame.
  tagged_ = false;
}

void EncoderMP3::emit_encoded(const unsigned char* bytes, int size) {
  if (tagged_ && !started_) {
    // The stream's first bytes wait until LAME has encoded a frame (only then does it
    // tell whether it left room for its Info frame among them) and the first frame's
    // header is known (silence may come out of the reservoir frames later).
    held_.insert(held_.end(), bytes, bytes + std::max(size, 0));
    // Four bytes are a whole frame header, which start_stream copies.
    if (lame_get_frameNum(encoder_) > 0 && held_.size() >= 4) start_stream();
    return;
  }
  send_bytes(bytes, size);
}

void EncoderMP3::start_stream() {
  started_ = true;
  // A zero from LAME means it reserved no room for its Info frame, so the stage places its own,
  // provided a header is at hand.
  own_info_frame_ = lame_get_lametag_frame(encoder_, nullptr, 0) == 0 && held_.size() >= 4;
  if (own_info_frame_) {
    std::memcpy(first_header_, held_.data(), 4);
    // The room is sized by the same rule make_mp3_info_frame uses, so the later frame fits these
    // zeros exactly; zero room means no bitrate holds one, and none is made.
    const std::uint32_t room = mp3_info_frame_length(first_header_);
    own_info_frame_ = room > 0;
    if (room > 0) {
      SharedBuffer zeros = SharedBuffer::allocate(room);
      zeros.fill(0);
      emit(*this, AudioChunk{std::move(zeros), static_cast<std::int32_t>(room), 0, 0, 0});
    }
  }
  // Swapping empties held_ before the send, so no held byte is passed on twice.
  std::vector<unsigned char> held;
  held.swap(held_);
  send_bytes(held.data(), static_cast<int>(held.size()));
}

void EncoderMP3::send_bytes(const unsigned char* bytes, int size) {
  // Only our own Info frame needs the audio's length and CRC; LAME's tag counts them itself.
  if (own_info_frame_ && size > 0) {
    audio_bytes_ += static_cast<std::uint32_t>(size);
    audio_crc_ = crc16_update(audio_crc_, bytes, static_cast<std::size_t>(size));
  }
  emit(*this, AudioChunk{SharedBuffer::copy_of(bytes, static_cast<std::uint32_t>(std::max(size, 0))), size, 0, 0, 0});
}

// Now that the stream's length is known: the Info frame, over the room left for it.
void EncoderMP3::emit_info_frame() {
  std::vector<std::uint8_t> frame;
  if (own_info_frame_) {
    Mp3StreamSummary stream;
    std::memcpy(stream.first_header, first_header_, 4);
    // Negative library results are clamped to 0 rather than wrapping to huge unsigned values.
    stream.frames = static_cast<std::uint32_t>(std::max(lame_get_frameNum(encoder_), 0));
    stream.audio_bytes = audio_bytes_;
    stream.audio_crc = audio_crc_;
    stream.delay = static_cast<std::uint32_t>(std::max(lame_get_encoder_delay(encoder_), 0));
    stream.padding = static_cast<std::uint32_t>(std::max(lame_get_encoder_padding(encoder_), 0));
    stream.bitrate_kbps = static_cast<std::uint32_t>(bitrate_ / 1000);
    stream.lowpass_hz = static_cast<std::uint32_t>(std::max(lame_get_lowpassfreq(encoder_), 0));
    stream.encoder = std::string("LAME") + get_lame_short_version();
    frame = make_mp3_info_frame(stream);
  } else {
    // LAME's tag goes into a buffer of output_'s size; a returned size beyond it becomes an empty
    // frame, and nothing is emitted.
    frame.resize(output_.size());
    const std::size_t size = lame_get_lametag_frame(encoder_, frame.data(), frame.size());
    frame.resize(size <= output_.size() ? size : 0);
  }
  if (frame.empty()) return;
  const auto size = static_cast<std::uint32_t>(frame.size());
  emit(*this, AudioChunk{SharedBuffer::copy_of(frame.data(), size), static_cast<std::int32_t>(size), 0, 0, 0, 0});
}

void EncoderMP3::release_encoder(bool pass_on) {
  if (!encoder_) return;
  flush_unlocked(pass_on);
  lame_close(encoder_);
  encoder_ = nullptr;
  // Bytes still held were never passed on and are dropped with the encoder.
  held_.clear();
  tagged_ = false;
}

void EncoderMP3::flush() {
  LockGuard guard(sink_lock());
  flush_unlocked(true);
}

void EncoderMP3::split_channels(const std::uint8_t* in, std::uint32_t samples, int channels, int bits, short* left,
                                short* right) {
  // 8-bit samples are unsigned: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
  for (std::uint32_t i = 0; i < samples; ++i) {
    if (bits == 16) {
      const std::uint8_t* frame = in + i * 2 * channels;
      left[i] = load_pcm16(frame);
      right[i] = channels == 2 ? load_pcm16(frame + 2) : 0;
    } else {
      const std::uint8_t* frame = in + i * channels;
      left[i] = static_cast<short>((frame[0] - 128) * 256);
      right[i] = channels == 2 ? static_cast<short>((frame[1] - 128) * 256) : 0;
    }
  }
}

void EncoderMP3::encode_accumulated(std::uint32_t n) {
  split_channels(accumulator_.data(), n, channels_, bits_, left_.data(), right_.data());
  // Counts calls, including a short call for the partial frame at flush.
  ++frames_encoded_;
  const int size = lame_encode_buffer(encoder_, left_.data(), right_.data(), static_cast<int>(n), output_.data(),
                                      static_cast<int>(output_.size()));
  if (size < 0) {
    report("encode", size);
    return;
  }
  emit_encoded(output_.data(), size);
}

void EncoderMP3::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  // Wider samples never reach here (the readers narrow them); other widths are refused
  // rather than misread.
  if (chunk.empty() || chunk.sample_rate <= 0 || (chunk.bits_per_sample != 8 && chunk.bits_per_sample != 16) ||
      chunk.channels <= 0 || chunk.channels > 2) {
    return;
  }
  // The first chunk also lands here (channels_ is 0); release_encoder does nothing while there is
  // no encoder.
  if (chunk.channels != channels_ || chunk.sample_rate != sample_rate_ || chunk.bits_per_sample != bits_) {
    release_encoder(true);
    channels_ = chunk.channels;
    sample_rate_ = chunk.sample_rate;
    bits_ = chunk.bits_per_sample;
  }
  // If creation fails, the chunk is dropped and the next chunk tries again.
  if (!encoder_ && !create_encoder(channels_, sample_rate_)) return;

  // Bytes in one encoder frame, e.g. 1152 samples × 4 bytes = 4608.
  const std::uint32_t f = frame_samples_ * static_cast<std::uint32_t>(chunk.frame_bytes());
  const std::uint32_t length = chunk.data.length();
  const std::uint8_t* bytes = chunk.data.data();
  std::uint32_t used = 0;
  // With f 4608, fill_ 4000 and length 5000: 608 bytes complete a frame, which is encoded; 4608 +
  // 608 is not below 5000, so the loop stops and 4392 bytes stay in accumulator_. A chunk that
  // exactly fills a frame leaves it there until more data or a flush.
  if (f - fill_ < length) {
    do {
      std::memcpy(accumulator_.data() + fill_, bytes + used, f - fill_);
      used += f - fill_;
      fill_ = 0;
      encode_accumulated(frame_samples_);
    } while (f + used < length);
  }
  std::memcpy(accumulator_.data() + fill_, bytes + used, length - used);
  fill_ += length - used;
}

}  // namespace cadenzo
