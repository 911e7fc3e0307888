// FileReaderFFmpeg alone (see reader_fuzz.h), on seeds of the containers FFmpeg reads
// for the program. FFmpeg's module must load, or nothing would be tried: the target
// stops at once when it does not.
#include <cstdio>
#include <cstdlib>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "audio/readers/file_reader_ffmpeg.h"
#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool loaded = [] {
    if (cadenzo::ffmpeg::module()) return true;
    std::fprintf(stderr, "ffmpeg_reader: FFmpeg's module did not load (%s)\n",
                 cadenzo::ffmpeg::module_failure().c_str());
    std::abort();
  }();
  (void)loaded;
  return cadenzo::fuzzing::fuzz_reader<cadenzo::FileReaderFFmpeg>(data, size, ".bin");
}
