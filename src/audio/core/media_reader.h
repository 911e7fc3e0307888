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
  // Refused though the file bears this kind's mark: its header or its contents cannot
  // be right (a length the file cannot hold, a table the decoder cannot build, a box
  // cut short). Set while the reader is made, never after.
  bool is_damaged() const { return damaged_; }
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

  // Sample-exact access, in sample frames on the song's own time line: sample 0 is its
  // first real sample, so an encoder's delay and padding lie outside it.
  // The song's length in sample frames.
  virtual std::int64_t sample_count() = 0;
  // Moves the reader so that the sound delivered next (through its decoder, where it
  // has one, after MediaFile::restart) begins at or before `sample`, decoding from
  // early enough that it sounds as it does from the start. Returns the time-line index
  // of the first sample frame that will be delivered: `sample` or earlier, negative
  // where the encoder's delay comes first.
  virtual std::int64_t seek_sample(std::int64_t sample) = 0;
  // The sample frame at a time, rounded to the nearest, within 0 and sample_count.
  virtual std::int64_t sample_at(double seconds);

 protected:
  Lock reader_lock_;
  bool damaged_ = false;  // guards the file and the reader's position, for one operation
};

}  // namespace cadenzo
