#pragma once
// "Ogg Vorbis": libvorbisenc at about the bitrate asked for (managed, or at the nearest
// quality where the library has no managed mode for the rate), in an Ogg stream of its
// own. The last page's granule position is the count of samples given, so players
// end at the fragment's last sample. Takes 8- or 16-bit PCM of one or two channels at
// 8000 to 192000 Hz; the format of the first chunk holds for the stream.
#include <cstdint>
#include <memory>

#include "audio/encoder/encoder_stage.h"

namespace cadenzo {

class EncoderVorbis : public EncoderStage {
 public:
  // `bitrate` in bits per second.
  explicit EncoderVorbis(int bitrate);
  ~EncoderVorbis() override;

  void on_data(const AudioChunk& chunk) override;
  void flush() override;
  bool failed() override;

  static bool accepts_input_rate(int sample_rate) { return sample_rate >= 8000 && sample_rate <= 192000; }

 private:
  struct Library;
  bool open(const AudioChunk& format);
  // Hands finished blocks to the stream and emits its full pages (all of them at the end).
  void drain(bool end);
  // The stream's pages that are full, or with `all` every page, the last part-filled.
  void emit_pages(bool all);

  // Guarded by the stage lock.
  const int bitrate_;
  std::unique_ptr<Library> library_;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace cadenzo
