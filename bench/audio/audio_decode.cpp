// audio_decode SONG: decodes the whole song through the reader Cadenzo opens it with and
// prints the frames and seconds decoded. Exit code 2 when no reader takes it.
#include <cstdio>

#include "audio/readers/media_file.h"
#include "base/host_path.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: audio_decode SONG\n", stderr);
    return 2;
  }
  const auto song = cadenzo::open_media_file(cadenzo::from_host_path(argv[1]));
  if (!song) {
    std::fprintf(stderr, "audio_decode: no reader takes %s\n", argv[1]);
    return 2;
  }
  std::uint64_t frames = 0;
  int rate = 0;
  for (cadenzo::AudioChunk chunk = song->output().pull(16384); !chunk.empty(); chunk = song->output().pull(16384)) {
    frames += chunk.frames();
    rate = chunk.sample_rate;
  }
  std::printf("%llu frames, %.3f s\n", static_cast<unsigned long long>(frames),
              rate > 0 ? static_cast<double>(frames) / rate : 0.0);
  return 0;
}
