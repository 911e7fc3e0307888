#pragma once
// The MPEG Layer III encoder stage (LAME): a push-only filter that cuts 8- or 16-bit
// PCM into encoder frames and emits each frame's encoded bytes downstream; flush also
// encodes the last partial frame. The stream starts with an Info frame whose LAME tag
// gives the encoder's delay and padding, so that a gapless decoder plays exactly the
// samples given: flush emits it last, to be written over the stream's first bytes
// (file_offset 0), where room was left for it. LAME makes the frame where it fits at
// the stream's bitrate; where its frames are too small (32 kbit/s), the stage makes
// one at a bitrate that holds it (Mp3InfoFrame). After a change of format the new
// encoder's frames follow without a frame of their own.
#include <array>
#include <vector>

#include "audio/encoder/encoder_stage.h"

struct lame_global_struct;

namespace cadenzo {

class EncoderMP3 : public EncoderStage {
 public:
  // `bitrate` in bits per second.
  explicit EncoderMP3(int bitrate);
  // Releases the encoder; what it still holds is not passed on.
  ~EncoderMP3() override;

  void on_data(const AudioChunk& chunk) override;
  // Encodes the partial frame still accumulated, then emits what the encoder still holds
  // (its last frames) and the Info frame.
  void flush() override;

  // The encoder's input from interleaved 8-bit (unsigned, silence at 128) or 16-bit
  // samples: left gets the first channel, right the second or zeros.
  static void split_channels(const std::uint8_t* in, std::uint32_t samples, int channels, int bits, short* left,
                             short* right);

  // Encoder calls made so far (one per encoded frame); for tests.
  int frames_encoded();
  // The input rates the encoder takes: far below 1000 Hz the library's resampler fails
  // an assertion and ends the process.
  static bool accepts_input_rate(int sample_rate) { return sample_rate >= 1000 && sample_rate <= 384000; }

 private:
  static constexpr std::uint32_t max_frame_samples = 1152;
  // Room LAME asks for one call: 1.25 x samples + 7200.
  static constexpr std::uint32_t output_size = max_frame_samples * 5 / 4 + 7200;

  bool create_encoder(int channels, int sample_rate);
  void release_encoder(bool pass_on);
  void flush_unlocked(bool pass_on);
  void encode_accumulated(std::uint32_t samples);
  // Passes encoded bytes on, leaving room for the Info frame before the first of them.
  void emit_encoded(const unsigned char* bytes, int size);
  void start_stream();
  void send_bytes(const unsigned char* bytes, int size);
  void emit_info_frame();
  void report(const char* operation, int code);

  // All guarded by the stage lock.
  const int bitrate_;
  int channels_ = 0;
  int sample_rate_ = 0;
  int bits_ = 0;
  lame_global_struct* encoder_ = nullptr;
  std::uint32_t frame_samples_ = 0;
  std::array<std::uint8_t, max_frame_samples * 4> accumulator_{};
  std::uint32_t fill_ = 0;
  std::array<short, max_frame_samples> left_{};
  std::array<short, max_frame_samples> right_{};
  std::vector<unsigned char> output_ = std::vector<unsigned char>(output_size);
  int frames_encoded_ = 0;
  bool tagged_ = false;              // the stream's first encoder, which writes the Info frame
  bool started_ = false;             // bytes have been passed on
  std::vector<unsigned char> held_;  // the first bytes, until LAME has encoded a frame
  bool own_info_frame_ = false;      // room was left for a frame of ours, not LAME's
  std::uint8_t first_header_[4] = {};
  std::uint64_t audio_bytes_ = 0;  // passed on, for a frame of ours
  std::uint16_t audio_crc_ = 0;
};

}  // namespace cadenzo
