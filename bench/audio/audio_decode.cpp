// audio_decode SONG [SECONDS...]: decodes the whole song through the reader Cadenzo opens
// it with and prints the frames and seconds decoded; with SECONDS, seeks there instead
// (each in turn, on the song opened once) and prints how long each seek and its first
// sound took. Exit code 2 when no reader takes it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/readers/media_file.h"
#include "base/host_path.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: audio_decode SONG [SECONDS...]\n", stderr);
    return 2;
  }
  const auto song = cadenzo::open_media_file(cadenzo::from_host_path(argv[1]));
  if (!song) {
    std::fprintf(stderr, "audio_decode: no reader takes %s\n", argv[1]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const double seconds = std::atof(argv[i]);
    const auto start = std::chrono::steady_clock::now();
    song->seek_sample(std::llround(seconds * song->reader().sample_rate()));
    const cadenzo::AudioChunk first = song->output().pull(4096);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("seek to %.3f s: %.1f ms (%u frames)\n", seconds, took.count(), first.frames());
  }
  if (argc > 2) return 0;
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
