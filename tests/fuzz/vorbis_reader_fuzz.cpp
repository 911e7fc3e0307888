// FileReaderVorbis alone (see reader_fuzz.h): libvorbisfile and libvorbis behind it.
#include "audio/readers/file_reader_vorbis.h"
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return cadenzo::fuzzing::fuzz_reader<cadenzo::FileReaderVorbis>(data, size, ".ogg");
}
