#pragma once
// What every file reader offers: its format, its length and position in units of its
// own (bytes of the file for MP3, bytes of the data chunk for PCM WAV, blocks for
// MS ADPCM and GSM WAV, samples for Ogg Vorbis and Musepack), seeking, and pumping its
// data down a push chain. The queries are safe from any thread while another pulls.
#include <cstdint>

#include "audio/core/audio_stage.h"

namespace cadenzo {

class MediaReader : public AudioSource {
 public:
  // Files whose header claims a rate of 0 or above this are not taken.
  static constexpr int max_sample_rate = 384000;

  // Closes the file.
  ~MediaReader() override = default;

  // The file was recognised and no read error has occurred.
  virtual bool is_ok() = 0;
  // No more data can be read.
  virtual bool at_end() = 0;
  virtual int channels() = 0;
  // Of the decoded output.
  virtual int bits_per_sample() = 0;
  virtual int sample_rate() = 0;
  // Bits per second.
  virtual int bitrate() = 0;
  virtual std::int64_t seconds_to_units(double seconds) = 0;
  virtual double units_to_seconds(std::int64_t units) = 0;
  double duration() { return units_to_seconds(length()); }
  double position_seconds() { return units_to_seconds(position()); }
  void seek_seconds(double seconds) { seek(seconds_to_units(seconds)); }
  virtual std::int64_t length() = 0;
  virtual std::int64_t position() = 0;
  virtual void seek(std::int64_t units) = 0;
  // Pushes `seconds` of sound downstream; true when all of it was delivered.
  virtual bool pump_seconds(double seconds) = 0;
  // Pushes `units` downstream; false when the data ended first or the reader is not ok.
  virtual bool pump_units(std::int64_t units) = 0;
  // Forgets decoded data the reader still holds from before a seek.
  virtual void drop_pending() {}

 protected:
  Lock reader_lock_;  // guards the file and the reader's position, for one operation
};

}  // namespace cadenzo
