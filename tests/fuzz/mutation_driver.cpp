// Runs a fuzz target without libFuzzer: every seed file given, then a fixed number of
// deterministic mutations of them (flips, cuts, insertions, splices). Brief enough for
// every test run; the sanitizer build turns any bad read into a failure.
//   <target> [--runs N] SEED...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes mutate(const std::vector<Bytes>& seeds, std::mt19937& random) {
  Bytes b = seeds[random() % seeds.size()];
  const int steps = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < steps; ++i) {
    switch (random() % 6) {
      case 0:  // flip a byte
        if (!b.empty()) b[random() % b.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
      case 1:  // a random byte
        if (!b.empty()) b[random() % b.size()] = static_cast<std::uint8_t>(random());
        break;
      case 2:  // an interesting 32-bit value
        if (b.size() >= 4) {
          static const std::uint32_t values[] = {0,      1,       0x7F,       0x80,        0xFF,
                                                 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
          const std::uint32_t v = values[random() % std::size(values)];
          const size_t at = random() % (b.size() - 3);
          for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
        break;
      case 3:  // cut the end off
        if (!b.empty()) b.resize(random() % b.size());
        break;
      case 4: {  // insert a few bytes
        const size_t at = b.empty() ? 0 : random() % b.size();
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), 1 + random() % 8, static_cast<std::uint8_t>(random()));
        break;
      }
      case 5: {  // splice in part of another seed
        const Bytes& other = seeds[random() % seeds.size()];
        if (other.empty() || b.empty()) break;
        const size_t from = random() % other.size(), to = random() % b.size();
        const size_t n = std::min<size_t>(1 + random() % 64, std::min(other.size() - from, b.size() - to));
        std::copy_n(other.begin() + static_cast<std::ptrdiff_t>(from), n, b.begin() + static_cast<std::ptrdiff_t>(to));
        break;
      }
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 2000;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atol(argv[++i]);
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read seed %s\n", arg.c_str());
      return 2;
    }
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) seeds.emplace_back();
  for (const auto& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
  std::mt19937 random(20261213);
  for (long i = 0; i < runs; ++i) {
    const Bytes input = mutate(seeds, random);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%zu seeds, %ld mutations: no failure\n", seeds.size(), runs);
  return 0;
}
