#pragma once
// RIFF WAVE files with GSM 06.10 (format tag 49): 8000 Hz mono in 65-byte blocks of
// 320 samples. Decoded by DecoderGSM.
#include "audio/readers/file_reader_wav_blocks.h"

namespace cadenzo {

class FileReaderGSM : public FileReaderWAVBlocks {
 public:
  explicit FileReaderGSM(WStringView path);

 protected:
  bool read_format_fields(InputStream& file, std::uint32_t& consumed) override;
  bool accepts() const override;
  bool needs_fact() const override { return true; }
  AudioChunk describe(SharedBuffer blocks) const override { return AudioChunk{std::move(blocks)}; }
  std::int64_t decoded_per_block() const override { return 320; }
  // The decoder's filters carry their state from frame to frame.
  std::int64_t preroll_blocks() const override { return 1; }
};

}  // namespace cadenzo
