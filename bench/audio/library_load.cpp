// Opens the shared libraries named on its command line, as the program opens its
// FFmpeg module, and does nothing else. bench/audio_bench.sh compiles it on the fly
// and reads its peak memory: what loading those libraries costs before any work.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!dlopen(argv[i], RTLD_NOW | RTLD_LOCAL)) {
      std::fprintf(stderr, "library_load: %s\n", dlerror());
      return 1;
    }
  }
  return 0;
}
