/*
 * Builds large WAV fixtures without writing their bodies. It takes a header from the fixture
 * helpers, patches its data size, and lets truncate() extend the file to full length, which reads
 * back as zeros, that is silence. long_wav_with_tone_at then writes a synthesized tone at one
 * offset with pwrite. decode reads a file back through the program's media reader and measures its
 * length, peaks and channels. Files are found by name in the fixture folder, and an existing one
 * is reused as it is.
 */
#include "workflow/support/long_wav.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo::testing_forms {

namespace {

std::string make_long_wav(const std::string& name, std::uint64_t data_bytes) {
  const std::string path = test::fixture_path(name);
  if (std::filesystem::exists(path)) return path;
  auto header = test::wav_bytes({2, 16, long_wav_rate, 0, 0.5, 440}, {});
  // Writes data_bytes little-endian into the header's last four bytes, the data chunk's size
  // field.
  for (int i = 0; i < 4; ++i) header[header.size() - 4 + i] = static_cast<std::uint8_t>(data_bytes >> (8 * i));
  test::write_file(path, header);
  // An empty path means the file could not be extended.
  if (truncate(path.c_str(), static_cast<off_t>(header.size() + data_bytes)) != 0) return {};
  return path;
}

}  // namespace

std::string long_silent_wav(double hours) {
  // 2 hours gives 7200 × 48000 × 4 = 2,764,800,000 bytes, in a file named silent_120min.wav.
  const auto bytes = static_cast<std::uint64_t>(hours * 3600) * long_wav_rate * long_wav_align;
  return make_long_wav("silent_" + std::to_string(static_cast<int>(hours * 60)) + "min.wav", bytes);
}

LongWav long_wav_with_tone_at(double at, double length) {
  // 3,900,000,000 / 192000 = 20312.5 seconds, about 5.6 hours.
  const std::uint64_t data_bytes = 3'900'000'000u;
  const std::string name = "tone_at_" + std::to_string(static_cast<long>(at)) + ".wav";
  const bool existed = std::filesystem::exists(test::fixture_path(name));
  const std::string path = make_long_wav(name, data_bytes);
  // The tone is written only into a file this call created.
  if (!existed && !path.empty()) {
    const auto samples = test::synthesize({2, 16, long_wav_rate, length, 0.5, 440});
    const auto header_size = static_cast<off_t>(test::wav_bytes({2, 16, long_wav_rate, 0, 0.5, 440}, {}).size());
    const int fd = open(path.c_str(), O_WRONLY);
    // For at = 10 this is the header size plus 480000 frames × 4 = 1,920,000 bytes.
    const off_t offset = header_size + static_cast<off_t>(std::llround(at * long_wav_rate)) * long_wav_align;
    if (fd >= 0) {
      // After a short write the file is deleted, so the next run builds it again.
      if (pwrite(fd, samples.data(), samples.size(), offset) != static_cast<ssize_t>(samples.size()))
        unlink(path.c_str());
      close(fd);
    }
  }
  return {path, data_bytes / double(long_wav_rate * long_wav_align)};
}

Decoded decode(const std::string& path) {
  auto file = open_media_file(test::device(path));
  if (!file) return {};
  test::Collector sink;
  for (AudioChunk c = file->output().pull(16384); !c.empty(); c = file->output().pull(16384)) sink.on_data(c);
  if (sink.format.frame_bytes() == 0) return {};
  // Edge is a tenth of a second of frames: 4800 × 4 = 19200 bytes at 48 kHz stereo. Sound no
  // longer than two edges leaves inside empty.
  const std::size_t edge = sink.format.frame_bytes() * static_cast<std::size_t>(sink.format.sample_rate / 10);
  const std::vector<std::uint8_t> inside =
      sink.bytes.size() > 2 * edge ? std::vector<std::uint8_t>(sink.bytes.begin() + edge, sink.bytes.end() - edge)
                                   : std::vector<std::uint8_t>{};
  return {static_cast<double>(sink.bytes.size() / sink.format.frame_bytes()) / sink.format.sample_rate,
          test::peak_16(sink.bytes), sink.format.channels, test::peak_16(inside)};
}

}  // namespace cadenzo::testing_forms
