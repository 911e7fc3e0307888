#pragma once
// The WAV readers whose data is a run of fixed-size compressed blocks (MS ADPCM, GSM
// 06.10). Positions are whole blocks; a pull hands whole blocks to the decoder and
// stops at the last whole block of the file.
#include "audio/readers/file_reader_wav.h"

namespace cadenzo {

class FileReaderWAVBlocks : public FileReaderWAV {
 public:
  bool at_end() override;
  int bits_per_sample() override { return 16; }
  std::int64_t seconds_to_units(double seconds) override;
  double units_to_seconds(std::int64_t units) override;
  std::int64_t length() override;
  std::int64_t position() override;
  void seek(std::int64_t units) override;
  bool pump_seconds(double seconds) override;
  bool pump_units(std::int64_t units) override;
  // At most `max_blocks` whole blocks.
  AudioChunk pull(std::uint32_t max_blocks) override;
  // The "fact" chunk's count where it fits the blocks (the last block may be part
  // empty), else every decoded sample.
  std::int64_t sample_count() override;
  std::int64_t seek_sample(std::int64_t sample) override;

  static constexpr std::uint32_t blocks_per_pump = 10;

 protected:
  // The format of the compressed chunks handed to the decoder.
  virtual AudioChunk describe(SharedBuffer blocks) const = 0;
  // Sample frames the decoder makes of one block.
  virtual std::int64_t decoded_per_block() const = 0;
  // Blocks decoded before the one a seek asks for, so the decoder's history is there.
  virtual std::int64_t preroll_blocks() const { return 0; }

 private:
  std::int64_t length_unlocked();

  std::int64_t block_ = 0;  // the current block; guarded by reader_lock_
};

}  // namespace cadenzo
