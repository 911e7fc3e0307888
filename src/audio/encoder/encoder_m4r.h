#pragma once
// "iPhone (M4R)": AAC-LC in an MP4 file as FFmpeg's ipod muxer writes it (major brand
// "M4A "), which the phone's ring-tone import takes, made by FFmpeg's module
// (ffmpeg_module.h), opened with the first chunk. The muxer's bytes go downstream as
// it writes them; where it goes back to complete a header, its bytes carry their file
// offset. Its edit list names the encoder's priming, so players start at the
// fragment's first sample and end at its last.
// Takes 8- or 16-bit PCM of one or two channels at any rate from 1000 Hz and
// resamples it to 44100 Hz, the one rate an iPhone's ring tones have. The first
// chunk's format holds for the stream.
#include <cstdint>
#include <memory>

#include "audio/encoder/encoder_stage.h"
#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo {

class EncoderM4R : public EncoderStage {
 public:
  // `bitrate` in bits per second.
  explicit EncoderM4R(int bitrate);
  ~EncoderM4R() override;

  void on_data(const AudioChunk& chunk) override;
  void flush() override;
  bool failed() override;

  static bool accepts_input_rate(int sample_rate) { return sample_rate >= 1000 && sample_rate <= 384000; }
  // The file's rate, whatever the input's.
  static constexpr int output_rate = 44100;

 private:
  class Output;
  bool open(const AudioChunk& format);

  // Guarded by the stage lock.
  const int bitrate_;
  std::unique_ptr<Output> output_;
  std::unique_ptr<ffmpeg::M4rEncoder> encoder_;
  int channels_ = 0;
  int input_rate_ = 0;
  int bits_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace cadenzo
