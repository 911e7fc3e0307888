#pragma once
// RIFF WAVE files with Microsoft ADPCM (format tag 2), mono or stereo. Decoded by
// DecoderADPCM; chunks carry channels, 4 bits, the rate and the block align in `extra`.
#include "audio/readers/file_reader_wav_blocks.h"

namespace cadenzo {

class FileReaderADPCM : public FileReaderWAVBlocks {
 public:
  explicit FileReaderADPCM(WStringView path);

 protected:
  bool read_format_fields(InputStream& file, std::uint32_t& consumed) override;
  bool accepts() const override;
  bool needs_fact() const override { return true; }
  AudioChunk describe(SharedBuffer blocks) const override;
  // Every block starts afresh: no preroll.
  std::int64_t decoded_per_block() const override;

 private:
  std::uint16_t coefficient_count_ = 0;
};

}  // namespace cadenzo
