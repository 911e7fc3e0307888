// Audio files of every format: probing, measuring, decoding to the end, seeking into
// the middle and decoding again.
#include <cstdint>
#include <string>

#include "audio/readers/media_file.h"
#include "fuzz_input_file.h"
#include "platform/system/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cadenzo;
  const std::string& path = fuzzing::input_file(data, size, ".audio");
  auto file = open_media_file(platform::utf8_to_utf16(path));
  if (!file) return 0;
  MediaReader& reader = file->reader();
  const std::int64_t length = reader.length();
  reader.duration();
  reader.bitrate();
  reader.seconds_to_units(1.5);
  // Bounded: a damaged header may claim far more than the file holds.
  for (int i = 0; i < 4000 && !file->output().pull(16384).data.empty(); ++i) {
  }
  reader.seek(length / 2);
  file->restart();
  for (int i = 0; i < 8 && !file->output().pull(4096).data.empty(); ++i) {
  }
  file->seek_sample(reader.sample_count() / 3);
  for (int i = 0; i < 8 && !file->output().pull(4096).data.empty(); ++i) {
  }
  reader.position();
  reader.at_end();
  return 0;
}
