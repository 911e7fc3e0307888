/*
 * Makes damaged copies of good encoded files. It walks Ogg pages by their headers to mutate a
 * Vorbis setup header or a last page's granule position, then recomputes every page checksum so
 * the damage gets past the CRC check. It also rewrites FLAC STREAMINFO, cuts files short and
 * empties an MP4 sample size table. Every result is rewritten into the fixture folder on each
 * call, unlike the cached fixtures.
 */
#include "audio/support/hostile_files.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "audio/support/fixtures.h"

namespace cadenzo::test {
namespace {

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting at 0.
std::uint32_t ogg_crc(const std::uint8_t* data, std::size_t size) {
  // Processes bits most significant first, with no final XOR.
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= std::uint32_t{data[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// A page's offset, its header length (27 plus the segment count) and its body length (the sum of
// the lacing values).
struct Page {
  std::size_t at = 0, header = 0, body = 0;
};

std::vector<Page> ogg_pages(const std::vector<std::uint8_t>& ogg) {
  std::vector<Page> pages;
  std::size_t at = 0;
  // Stops at the first spot without "OggS" or without room for a header. A last page may claim a
  // body running past the end.
  while (at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0) {
    const std::size_t segments = ogg[at + 26];
    if (at + 27 + segments > ogg.size()) break;
    std::size_t body = 0;
    // For example, lacing values 255 and 10 give a 265-byte body.
    for (std::size_t s = 0; s < segments; ++s) body += ogg[at + 27 + s];
    pages.push_back({at, 27 + segments, body});
    at += 27 + segments + body;
  }
  return pages;
}

std::string written(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = fixture_path(name);
  write_file(path, bytes);
  return path;
}

}  // namespace

void fix_ogg_checksums(std::vector<std::uint8_t>& ogg) {
  for (const Page& page : ogg_pages(ogg)) {
    // Stops at the first page whose body would overrun the buffer; pages after it keep their
    // checksums.
    if (page.at + page.header + page.body > ogg.size()) break;
    // The CRC covers the page with its checksum field zeroed, and the result is stored low byte
    // first.
    std::memset(&ogg[page.at + 22], 0, 4);
    const std::uint32_t crc = ogg_crc(&ogg[page.at], page.header + page.body);
    for (int i = 0; i < 4; ++i) ogg[page.at + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  }
}

ByteRange vorbis_setup_header(const std::vector<std::uint8_t>& ogg) {
  static const std::uint8_t mark[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
  for (const Page& page : ogg_pages(ogg)) {
    const auto first = ogg.begin() + static_cast<std::ptrdiff_t>(page.at + page.header);
    const auto last = first + static_cast<std::ptrdiff_t>(page.body);
    // The marker is looked for inside one page body at a time, so a marker split across two pages
    // is not found. The range ends where that page ends.
    const auto found = std::search(first, last, std::begin(mark), std::end(mark));
    if (found != last) return {static_cast<std::size_t>(found - ogg.begin()), page.at + page.header + page.body};
  }
  return {};
}

std::vector<std::uint8_t> vorbis_setup_mutant(const std::vector<std::uint8_t>& source, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes = source;
  const ByteRange setup = vorbis_setup_header(bytes);
  // Returns an unchanged copy when no setup header is found or nothing follows the marker.
  if (setup.end <= setup.begin + 7) return bytes;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> where(setup.begin + 7, setup.end - 1);
  std::uniform_int_distribution<int> value(0, 255);
  // The same seed gives the same mutant. The two positions may coincide, and a new value may equal
  // the old one.
  for (int i = 0; i < 2; ++i) bytes[where(random)] = static_cast<std::uint8_t>(value(random));
  fix_ogg_checksums(bytes);
  return bytes;
}

std::string ogg_claiming(const std::string& source, const std::string& name, std::int64_t granule) {
  std::vector<std::uint8_t> bytes = read_file(source);
  const std::vector<Page> pages = ogg_pages(bytes);
  if (!pages.empty()) {
    for (int i = 0; i < 8; ++i)
      bytes[pages.back().at + 6 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i));
  }
  fix_ogg_checksums(bytes);
  return written(name, bytes);
}

std::string flac_claiming(const std::string& source, const std::string& name, std::uint32_t rate,
                          std::uint64_t samples) {
  std::vector<std::uint8_t> bytes = read_file(source);
  // "fLaC", the block header, then STREAMINFO: the block sizes (4 bytes), the frame
  // sizes (6), then 20 bits of rate, 3 of channels, 5 of bits, 36 of samples.
  std::uint8_t* info = bytes.data() + 8 + 10;
  // The low nibble of info[2] and the high nibble of info[3] hold channels and bits per sample, so
  // those are kept. Only the low 20 bits of `rate` survive the shift, and the samples are cut to
  // 36 bits: 2^36 becomes 0.
  const std::uint64_t packed = (std::uint64_t{rate} << 44) | (std::uint64_t{info[2] & 0x0Fu} << 40) |
                               (static_cast<std::uint64_t>(info[3] >> 4) << 36) | (samples & 0xFFFFFFFFFull);
  // Written back most significant byte first.
  for (int i = 0; i < 8; ++i) info[i] = static_cast<std::uint8_t>(packed >> (8 * (7 - i)));
  return written(name, bytes);
}

std::string truncated(const std::string& source, const std::string& name, double fraction) {
  std::vector<std::uint8_t> bytes = read_file(source);
  // Rounded down: 1001 bytes at 0.5 give 500. A fraction above 1 pads with zero bytes.
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
  return written(name, bytes);
}

std::string mp4_without_sample_sizes(const std::string& source, const std::string& name) {
  std::vector<std::uint8_t> bytes = read_file(source);
  static const std::uint8_t mark[] = {'s', 't', 's', 'z'};
  // Takes the first "stsz" bytes anywhere in the file.
  const auto found = std::search(bytes.begin(), bytes.end(), std::begin(mark), std::end(mark));
  if (found != bytes.end()) {
    // Version and flags, a sample size of 0 (each its own), and a count of 0; the box
    // keeps its size, the table behind it is no longer counted.
    const std::size_t at = static_cast<std::size_t>(found - bytes.begin()) + 4;
    // Zeroes the eight bytes that follow version and flags, the sample size and the count.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), bytes.begin() + static_cast<std::ptrdiff_t>(at + 12),
              0);
  }
  return written(name, bytes);
}

}  // namespace cadenzo::test
