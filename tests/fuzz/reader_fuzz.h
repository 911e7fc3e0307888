#pragma once
// One reader on its own, whatever the input: recognising it, its length, decoding to
// the end, seeks to samples and to units, decoding again. Targets for the readers that
// decode inside themselves, so that mutations are not spent on the other formats.
#include <cstdint>
#include <string>

#include "audio/core/media_reader.h"
#include "fuzz_input_file.h"
#include "platform/system/utf.h"

namespace cadenzo::fuzzing {

template <typename Reader>
int fuzz_reader(const std::uint8_t* data, std::size_t size, const char* extension) {
  const std::string& path = input_file(data, size, extension);
  Reader reader(platform::utf8_to_utf16(path));
  if (!reader.is_ok()) return 0;
  const std::int64_t samples = reader.sample_count();
  reader.duration();
  reader.bitrate();
  reader.sample_at(1.5);
  // Bounded: a damaged header may claim far more than the file holds.
  for (int i = 0; i < 4000 && !reader.pull(16384).data.empty(); ++i) {
  }
  for (const std::int64_t at : {samples / 2, samples - 1, samples + 1000, std::int64_t{0}}) {
    reader.seek_sample(at);
    for (int i = 0; i < 8 && !reader.pull(4096).data.empty(); ++i) {
    }
  }
  reader.seek(reader.length() / 3);
  reader.pull(4096);
  reader.position();
  reader.at_end();
  return 0;
}

}  // namespace cadenzo::fuzzing
