/*
 * Encodes PCM into an M4R stream through the FFmpeg module. The first acceptable chunk opens the
 * encoder with its format, later chunks of that same format are encoded, and flush finishes the
 * file once. The muxer's writes come back through Output, which emits them downstream, appended or
 * tagged with the offset to overwrite. Stage state is touched only under the sink lock.
 */
#include "audio/encoder/encoder_m4r.h"

#include "audio/ffmpeg/ffmpeg_module.h"

namespace cadenzo {

// The muxer's bytes, emitted downstream as it writes them.
class EncoderM4R::Output final : public ffmpeg::ByteSink {
 public:
  explicit Output(EncoderM4R& stage) : stage_(stage) {}
  void append(const std::uint8_t* bytes, int size) override {
    const auto count = static_cast<std::uint32_t>(size);
    emit(stage_, AudioChunk{SharedBuffer::copy_of(bytes, count), static_cast<std::int32_t>(count), 0, 0, 0});
  }
  void overwrite(std::int64_t offset, const std::uint8_t* bytes, int size) override {
    const auto count = static_cast<std::uint32_t>(size);
    // The offset tells the stage downstream to write these bytes over earlier ones, as when the
    // muxer completes a header.
    emit(stage_, AudioChunk{SharedBuffer::copy_of(bytes, count), static_cast<std::int32_t>(count), 0, 0, 0, offset});
  }

 private:
  EncoderM4R& stage_;
};

EncoderM4R::EncoderM4R(int bitrate) : bitrate_(bitrate) {}

EncoderM4R::~EncoderM4R() {
  LockGuard guard(sink_lock());
  // The encoder is destroyed under the lock, so an on_data or flush on another thread is never
  // using it at the time.
  encoder_.reset();
}

bool EncoderM4R::open(const AudioChunk& format) {
  const ffmpeg::Module* module = ffmpeg::module();
  if (!module) return false;
  channels_ = format.channels;
  input_rate_ = format.sample_rate;
  bits_ = format.bits_per_sample;
  output_ = std::make_unique<Output>(*this);
  // Output must exist before the encoder, which writes through it; the file rate is output_rate
  // whatever the input rate.
  encoder_ = module->open_m4r_encoder({channels_, bits_, input_rate_, output_rate, bitrate_}, *output_);
  return encoder_ != nullptr;
}

void EncoderM4R::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  // After a failure or flush, every chunk is dropped; so are chunks that fail plain_pcm or fall
  // outside 1000..384000 Hz.
  if (failed_ || finished_ || !plain_pcm(chunk) || !accepts_input_rate(chunk.sample_rate)) return;
  // The first chunk that passes opens the encoder; if opening fails, the stage stays failed.
  if (!encoder_ && !open(chunk)) {
    failed_ = true;
    return;
  }
  // A chunk whose format differs from the first one is dropped, not encoded.
  if (chunk.channels != channels_ || chunk.sample_rate != input_rate_ || chunk.bits_per_sample != bits_) return;
  if (!encoder_->encode(chunk.data.data(), static_cast<int>(chunk.frames()))) failed_ = true;
}

void EncoderM4R::flush() {
  LockGuard guard(sink_lock());
  if (!encoder_ || failed_ || finished_) return;
  // finished_ is set before finish(), so a second flush or later data does nothing even when
  // finish fails.
  finished_ = true;
  if (!encoder_->finish()) failed_ = true;
}

bool EncoderM4R::failed() {
  LockGuard guard(sink_lock());
  // An encoder that was never opened counts as failed, so a stream that got no usable chunk
  // reports failure.
  return failed_ || !encoder_;
}

}  // namespace cadenzo
