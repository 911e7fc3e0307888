#include "audio/readers/file_reader_gsm.h"

namespace cadenzo {

FileReaderGSM::FileReaderGSM(WStringView path) { open(path); }

bool FileReaderGSM::read_format_fields(InputStream& file, std::uint32_t& consumed) {
  if (header_.format_tag != 49) return false;
  std::uint16_t extra_size;
  if (!read_u16(file, extra_size) || !read_u16(file, header_.samples_per_block)) return false;
  consumed = 4;
  return true;
}

bool FileReaderGSM::accepts() const {
  const WavHeader& h = header_;
  return h.format_tag == 49 && h.channels == 1 && h.sample_rate == 8000 && h.samples_per_block == 320 &&
         h.block_align == 65;
}

}  // namespace cadenzo
