#pragma once
// Damaged and crafted songs, made from good ones during the test run: what a hostile
// or broken file may hold that a reader must refuse without crashing.
#include <cstdint>
#include <string>
#include <vector>

namespace cadenzo::test {

// An Ogg stream's pages with their checksums made right again.
void fix_ogg_checksums(std::vector<std::uint8_t>& ogg);

// Where the Vorbis setup header starts in `ogg` (its "\x05vorbis"), and where its
// first page ends: the bytes a mutation may change. {0, 0} when there is none.
struct ByteRange {
  std::size_t begin = 0, end = 0;
};
ByteRange vorbis_setup_header(const std::vector<std::uint8_t>& ogg);

// The Ogg Vorbis `source` with two bytes of its setup header changed (after its
// "\x05vorbis"), chosen by `seed`, and its checksums made right: libvorbisfile opens
// it, and before the fix one in about seven crashed libvorbis.
std::vector<std::uint8_t> vorbis_setup_mutant(const std::vector<std::uint8_t>& source, std::uint32_t seed);

// `source` (Ogg) whose last page claims `granule` as its position, checksums right.
std::string ogg_claiming(const std::string& source, const std::string& name, std::int64_t granule);

// `source` (FLAC) whose STREAMINFO claims `rate` Hz and `samples` samples.
std::string flac_claiming(const std::string& source, const std::string& name, std::uint32_t rate,
                          std::uint64_t samples);

// `source` (MP4) cut to `fraction` of its bytes.
std::string truncated(const std::string& source, const std::string& name, double fraction);
// `source` (MP4) whose sound track's sample size table (stsz) holds no samples.
std::string mp4_without_sample_sizes(const std::string& source, const std::string& name);

}  // namespace cadenzo::test
