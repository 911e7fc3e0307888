// FileReaderM4A alone (see reader_fuzz.h). FFmpeg's module must load, or nothing past
// the first box would be tried: the target stops at once when it does not.
#include <cstdio>
#include <cstdlib>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "audio/readers/file_reader_m4a.h"
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaded = [] {
    if (cadenzo::ffmpeg::module()) return true;
    std::fprintf(stderr, "m4a_reader: FFmpeg's module did not load (%s)\n", cadenzo::ffmpeg::module_failure().c_str());
    std::abort();
  }();
  (void)loaded;
  return cadenzo::fuzzing::fuzz_reader<cadenzo::FileReaderM4A>(data, size, ".m4a");
}
