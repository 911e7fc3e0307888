/*
 * Opens an Ogg Vorbis file through libvorbisfile, whose reads and seeks go through callbacks over
 * the reader's FileStream, and decodes it to 16-bit little-endian PCM on each pull. The
 * constructor refuses the file before decoding any audio unless every link's setup header passes
 * the checks and no link claims more samples than its bytes allow; only after all checks does it
 * set library_, which is what is_ok reports. links_ keeps each link's sample count and rate, so
 * that seconds and sample positions convert across chained links of different rates. Every call on
 * the library handle is made under reader_lock_.
 */
#include "audio/readers/file_reader_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "audio/readers/vorbis_setup_check.h"
#include "base/log.h"

namespace cadenzo {

struct FileReaderVorbis::Library {
  OggVorbis_File file{};
};

namespace {

size_t read_callback(void* destination, size_t size, size_t count, void* source) {
  if (size == 0) return 0;
  auto* file = static_cast<FileStream*>(source);
  // FileStream::read takes a 32-bit count, so larger requests are cut to UINT32_MAX bytes; the
  // bytes read are returned as a count of whole elements.
  const size_t wanted = std::min<size_t>(size * count, UINT32_MAX);
  return file->read(destination, static_cast<std::uint32_t>(wanted)) / size;
}

// Turns the stdio-style origin into an absolute offset; a target before the start fails with -1,
// and success returns 0 as fseek does.
int seek_callback(void* source, ogg_int64_t offset, int whence) {
  auto* file = static_cast<FileStream*>(source);
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<std::int64_t>(file->tell());
  if (whence == SEEK_END) target += static_cast<std::int64_t>(file->size());
  return target >= 0 && file->seek(static_cast<std::uint64_t>(target)) ? 0 : -1;
}

int close_callback(void*) { return 0; }

long tell_callback(void* source) { return static_cast<long>(static_cast<FileStream*>(source)->tell()); }

// The first page holds the identification header alone: "OggS", then "\x01vorbis".
bool starts_as_vorbis(FileStream& file) {
  // Room for the 27-byte page header, a full 255-entry lacing table and the packet's first 7
  // bytes.
  std::uint8_t head[27 + 255 + 7];
  const std::uint32_t got = file.read(head, sizeof head);
  // head[26] is the page's segment count, so the first packet starts after that many lacing bytes,
  // at 28 for one segment; the length tests keep both compares within the bytes read.
  const bool vorbis = got >= 27 && std::memcmp(head, "OggS", 4) == 0 && got >= 27u + head[26] + 7 &&
                      std::memcmp(head + 27 + head[26], "\x01vorbis", 7) == 0;
  file.seek(0);
  return vorbis;
}

// The setup header (the third packet) of the logical stream `serial` whose first page
// is at `offset`. Empty when it cannot be read.
std::vector<std::uint8_t> setup_header(FileStream& file, std::int64_t offset, long serial) {
  std::vector<std::uint8_t> setup;
  if (offset < 0 || !file.seek(static_cast<std::uint64_t>(offset))) return setup;
  ogg_sync_state sync;
  ogg_stream_state stream;
  ogg_sync_init(&sync);
  ogg_stream_init(&stream, static_cast<int>(serial));
  int packets = 0;
  bool done = false;
  // Reads 4096 bytes at a time from the link's first page; pages of other serial numbers, or pages
  // the stream rejects, are skipped, and packets are counted until the third.
  while (!done) {
    char* buffer = ogg_sync_buffer(&sync, 4096);
    const std::uint32_t got = buffer ? file.read(buffer, 4096) : 0;
    if (got == 0) break;
    ogg_sync_wrote(&sync, static_cast<long>(got));
    ogg_page page;
    while (!done && ogg_sync_pageout(&sync, &page) == 1) {
      if (ogg_page_serialno(&page) != static_cast<int>(serial) || ogg_stream_pagein(&stream, &page) != 0) continue;
      ogg_packet packet;
      while (!done && ogg_stream_packetout(&stream, &packet) == 1) {
        if (++packets < 3) continue;
        setup.assign(packet.packet, packet.packet + packet.bytes);
        done = true;
      }
    }
  }
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return setup;
}

}  // namespace

FileReaderVorbis::FileReaderVorbis(WStringView path) {
  LockGuard guard(reader_lock_);
  if (!file_.open(path, FileStream::read_mode)) return;
  auto library = std::make_unique<Library>();
  const ov_callbacks callbacks{read_callback, seek_callback, close_callback, tell_callback};
  if (const int result = ov_open_callbacks(&file_, &library->file, nullptr, 0, callbacks); result != 0) {
    report("open", result);
    // Damaged only if the library did not call it non-Vorbis yet the first page carries the
    // identification header, so a file of another kind stays open to other readers.
    damaged_ = result != OV_ENOTVORBIS && starts_as_vorbis(file_);
    return;
  }
  // The library already holds the file here, so each refusal clears it before the Library is
  // dropped.
  if (!decodable(library->file) || !length_possible(library->file)) {
    damaged_ = true;
    ov_clear(&library->file);
    return;
  }
  const vorbis_info* info = ov_info(&library->file, -1);
  bool rates_ok = true;
  for (long link = 0; link < ov_streams(&library->file); ++link) {
    const vorbis_info* each = ov_info(&library->file, static_cast<int>(link));
    // Once any link's rate is missing or out of range, rates_ok stays false and no later link is
    // recorded.
    rates_ok = rates_ok && each && each->rate > 0 && each->rate <= max_sample_rate;
    if (rates_ok)
      links_.push_back({std::max<std::int64_t>(ov_pcm_total(&library->file, static_cast<int>(link)), 0),
                        static_cast<int>(each->rate)});
  }
  if (!info || info->channels <= 0 || !rates_ok) {
    ov_clear(&library->file);
    return;
  }
  channels_ = info->channels;
  sample_rate_ = static_cast<int>(info->rate);
  // The library divides by the total time, which a damaged file may leave at 0, and
  // gives 0 for a file whose sound shares a page with its headers.
  const double seconds = ov_time_total(&library->file, -1);
  // Falls back from the library's average to file bytes over total time (e.g. 3,000,000 bytes over
  // 120 s gives 200,000 bit/s), then to the header's nominal rate, and the result is clamped to
  // fit an int.
  long bitrate = seconds > 0 ? ov_bitrate(&library->file, -1) : 0;
  if (bitrate <= 0 && seconds > 0)
    bitrate = static_cast<long>(std::min(static_cast<double>(file_.size()) * 8 / seconds, 2.0e9));
  if (bitrate <= 0) bitrate = info->bitrate_nominal;
  bitrate_ = static_cast<int>(std::clamp<long>(bitrate, 0, INT_MAX));
  // Set only after every check passes, so is_ok is true only for a fully opened file.
  library_ = std::move(library);
}

FileReaderVorbis::~FileReaderVorbis() {
  LockGuard guard(reader_lock_);
  if (library_) ov_clear(&library_->file);
}

bool FileReaderVorbis::decodable(OggVorbis_File& vorbis) {
  // Every link of a chained file has headers of its own. A file that cannot seek has
  // no table of links: the files given here always can.
  if (!vorbis.seekable || !vorbis.offsets || !vorbis.serialnos) return false;
  const std::uint64_t resume = file_.tell();
  bool decodable = true;
  // Stops at the first failing link; offsets[link] is where that link's first page starts and
  // serialnos[link] is its serial number.
  for (int link = 0; link < vorbis.links && decodable; ++link) {
    const std::vector<std::uint8_t> setup = setup_header(file_, vorbis.offsets[link], vorbis.serialnos[link]);
    decodable = vorbis_check::codebooks_acceptable(setup.data(), setup.size()) &&
                vorbis_check::decoder_builds(ov_info(&vorbis, link));
    if (!decodable)
      get_log() << "FileReaderVorbis: link " << link << " cannot be decoded: its setup header is damaged\n";
  }
  // The library reads on from where it was.
  return file_.seek(resume) && decodable;
}

bool FileReaderVorbis::length_possible(OggVorbis_File& vorbis) {
  // A packet yields at most half a long block, and takes at least a byte of its page.
  for (int link = 0; link < vorbis.links; ++link) {
    const std::int64_t bytes = vorbis.offsets[link + 1] - vorbis.offsets[link];
    // E.g. a 1000-byte link with 2048-sample long blocks may claim at most 1000 * 1024 = 1,024,000
    // samples; a negative span counts as zero.
    const std::int64_t most = std::max<std::int64_t>(bytes, 0) * (vorbis_info_blocksize(ov_info(&vorbis, link), 1) / 2);
    if (ov_pcm_total(&vorbis, link) > most) {
      get_log() << "FileReaderVorbis: link " << link << " claims "
                << static_cast<std::int64_t>(ov_pcm_total(&vorbis, link)) << " samples in " << bytes << " bytes\n";
      return false;
    }
  }
  return true;
}

void FileReaderVorbis::report(const char* operation, long code) {
  get_log() << "FileReaderVorbis::" << operation << " error=" << static_cast<std::int64_t>(code) << "\n";
}

bool FileReaderVorbis::is_ok() {
  LockGuard guard(reader_lock_);
  return library_ != nullptr;
}

bool FileReaderVorbis::at_end() {
  LockGuard guard(reader_lock_);
  return !library_ || ov_pcm_tell(&library_->file) >= ov_pcm_total(&library_->file, -1);
}

// Units are samples counted over all links; each link's samples last at its own rate.
std::int64_t FileReaderVorbis::seconds_to_units(double seconds) {
  if (!(seconds > 0)) return 0;
  std::int64_t units = 0;
  for (const Link& link : links_) {
    const double span = static_cast<double>(link.samples) / link.rate;
    // The last link absorbs any time past the end. With links of 441000 samples at 44100 Hz and
    // then 22050 Hz, 12 s gives 441000 + 2 * 22050 = 485100.
    if (seconds < span || &link == &links_.back()) return units + static_cast<std::int64_t>(seconds * link.rate);
    seconds -= span;
    units += link.samples;
  }
  return static_cast<std::int64_t>(sample_rate_ * seconds);
}

double FileReaderVorbis::units_to_seconds(std::int64_t units) {
  double seconds = 0;
  for (const Link& link : links_) {
    // The inverse walk: 485100 in that example gives 10 + 44100 / 22050 = 12 s.
    if (units <= link.samples || &link == &links_.back()) return seconds + static_cast<double>(units) / link.rate;
    seconds += static_cast<double>(link.samples) / link.rate;
    units -= link.samples;
  }
  return sample_rate_ ? static_cast<double>(units) / sample_rate_ : 0;
}

std::int64_t FileReaderVorbis::length() {
  LockGuard guard(reader_lock_);
  return library_ ? std::max<std::int64_t>(ov_pcm_total(&library_->file, -1), 0) : 0;
}

std::int64_t FileReaderVorbis::position() {
  LockGuard guard(reader_lock_);
  return library_ ? std::max<std::int64_t>(ov_pcm_tell(&library_->file), 0) : 0;
}

void FileReaderVorbis::seek(std::int64_t units) {
  LockGuard guard(reader_lock_);
  if (!library_) return;
  const std::int64_t total = std::max<std::int64_t>(ov_pcm_total(&library_->file, -1), 0);
  // On failure the error is only logged, and the position stays wherever the library left it.
  if (const int result = ov_pcm_seek(&library_->file, std::clamp<std::int64_t>(units, 0, total)); result != 0) {
    report("seek", result);
  }
}

std::int64_t FileReaderVorbis::seek_sample(std::int64_t sample) {
  const std::int64_t target = std::clamp<std::int64_t>(sample, 0, length());
  seek(target);
  return target;
}

std::int64_t FileReaderVorbis::sample_at(double seconds) {
  if (!(seconds > 0) || sample_rate_ <= 0) return 0;
  // Half a sample period is added so a time rounds to the nearest sample; e.g. a time just under
  // 100 samples at 44100 Hz still gives 100.
  return std::min(seconds_to_units(seconds + 0.5 / sample_rate_), length());
}

AudioChunk FileReaderVorbis::pull(std::uint32_t max_frames) {
  LockGuard guard(reader_lock_);
  if (!library_ || max_frames == 0) return {};
  const std::uint32_t frames = std::min(max_frames, max_pull_frames);
  SharedBuffer bytes = SharedBuffer::allocate(frames * channels_ * 2);
  int link = 0;
  // Little-endian, 16-bit, signed.
  const long got = ov_read(&library_->file, reinterpret_cast<char*>(bytes.writable()), static_cast<int>(bytes.length()),
                           0, 2, 1, &link);
  // A negative result is a library error and is logged, and zero is end of file; both yield an
  // empty chunk.
  if (got < 0) report("pull", got);
  if (got <= 0) return {};
  // A chained file may change its format from one link to the next.
  const vorbis_info* info = ov_info(&library_->file, link);
  const int channels = info ? info->channels : channels_;
  const int rate = info ? static_cast<int>(info->rate) : sample_rate_;
  return AudioChunk{bytes.slice(0, static_cast<std::uint32_t>(got)), channels, 16, rate, 0};
}

bool FileReaderVorbis::pump_units(std::int64_t units) {
  if (!is_ok()) return false;
  while (units > 0) {
    // Each pull asks for at most the remaining frames; an empty chunk, at end or on error, stops
    // pumping with false.
    AudioChunk chunk = pull(static_cast<std::uint32_t>(std::min<std::int64_t>(units, max_pull_frames)));
    if (chunk.empty()) return false;
    emit(*this, chunk);
    units -= chunk.frames();
  }
  return true;
}

}  // namespace cadenzo
