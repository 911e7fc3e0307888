// FileReaderOpus alone (see reader_fuzz.h).
#include "audio/readers/file_reader_opus.h"
#include "reader_fuzz.h"

// Builds only this reader, and names its input file with the .opus extension.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return cadenzo::fuzzing::fuzz_reader<cadenzo::FileReaderOpus>(data, size, ".opus");
}
