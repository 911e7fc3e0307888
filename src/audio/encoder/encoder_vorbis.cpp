/*
 * Encodes pushed 8- or 16-bit PCM to Ogg Vorbis. The first acceptable chunk fixes the format; open
 * sets up libvorbisenc for it in a Library and emits the three header packets on pages of their
 * own. Each later chunk in that format is converted to planar floats, and drain moves finished
 * blocks through the bitrate manager into the Ogg stream and emits full pages. flush marks the end
 * of the input and emits every remaining page. A failed open sets failed_, after which all input
 * is ignored.
 */
#include "audio/encoder/encoder_vorbis.h"

#include <vorbis/vorbisenc.h>

#include <random>

#include "audio/core/pcm16.h"
#include "base/log.h"

namespace cadenzo {

// Owns the library's C state; info_ready and dsp_ready record what was initialised, so the
// destructor clears only that.
struct EncoderVorbis::Library {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  int channels = 0;
  int rate = 0;
  int bits = 0;
  bool info_ready = false;
  bool dsp_ready = false;

  ~Library() {
    if (dsp_ready) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    if (info_ready) vorbis_info_clear(&info);
  }
};

EncoderVorbis::EncoderVorbis(int bitrate) : bitrate_(bitrate) {}

EncoderVorbis::~EncoderVorbis() {
  LockGuard guard(sink_lock());
  library_.reset();
}

bool EncoderVorbis::open(const AudioChunk& format) {
  auto lib = std::make_unique<Library>();
  lib->channels = format.channels;
  lib->rate = format.sample_rate;
  lib->bits = format.bits_per_sample;
  vorbis_info_init(&lib->info);
  lib->info_ready = true;
  vorbis_comment_init(&lib->comment);
  // Managed mode with bitrate_ as the nominal rate and -1 for the unset maximum and minimum.
  int result = vorbis_encode_init(&lib->info, lib->channels, lib->rate, -1, bitrate_, -1);
  if (result != 0) {
    // Some rates have no managed mode at low bitrates: the quality nearest to it.
    vorbis_info_clear(&lib->info);
    vorbis_info_init(&lib->info);
    // A fallback quality of 0.1 at 64000 bit/s and above, -0.1 below.
    result = vorbis_encode_init_vbr(&lib->info, lib->channels, lib->rate, bitrate_ >= 64000 ? 0.1f : -0.1f);
  }
  if (result != 0) {
    get_log() << "ERROR: EncoderVorbis::open rate=" << lib->rate << " channels=" << lib->channels << " error=" << result
              << "\n";
    // lib is destroyed here; with info_ready set, its info is cleared.
    return false;
  }
  vorbis_analysis_init(&lib->dsp, &lib->info);
  vorbis_block_init(&lib->dsp, &lib->block);
  // A random serial number, masked to a non-negative int.
  ogg_stream_init(&lib->stream, static_cast<int>(std::random_device{}() & 0x7FFFFFFF));
  lib->dsp_ready = true;
  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&lib->dsp, &lib->comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&lib->stream, &identification);
  ogg_stream_packetin(&lib->stream, &comments);
  ogg_stream_packetin(&lib->stream, &codebooks);
  library_ = std::move(lib);
  // The headers on pages of their own, before any sound.
  emit_pages(true);
  return true;
}

void EncoderVorbis::emit_pages(bool all) {
  ogg_page page;
  // ogg_stream_flush also yields a part-filled page; ogg_stream_pageout only full ones.
  while (all ? ogg_stream_flush(&library_->stream, &page) != 0 : ogg_stream_pageout(&library_->stream, &page) != 0) {
    const auto size = static_cast<std::uint32_t>(page.header_len + page.body_len);
    SharedBuffer bytes = SharedBuffer::allocate(size);
    std::copy(page.header, page.header + page.header_len, bytes.writable());
    std::copy(page.body, page.body + page.body_len, bytes.writable() + page.header_len);
    // The page points into the stream's own buffers, which later calls reuse, so its bytes are
    // copied.
    emit(*this, AudioChunk{std::move(bytes), static_cast<std::int32_t>(size), 0, 0, 0});
  }
}

void EncoderVorbis::drain(bool end) {
  Library& lib = *library_;
  while (vorbis_analysis_blockout(&lib.dsp, &lib.block) == 1) {
    vorbis_analysis(&lib.block, nullptr);
    vorbis_bitrate_addblock(&lib.block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&lib.dsp, &packet) == 1) ogg_stream_packetin(&lib.stream, &packet);
  }
  emit_pages(end);
}

void EncoderVorbis::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  // After flush (finished_), further data is ignored.
  if (failed_ || finished_ || !plain_pcm(chunk) || !accepts_input_rate(chunk.sample_rate)) return;
  if (!library_ && !open(chunk)) {
    failed_ = true;
    return;
  }
  Library& lib = *library_;
  // The stream keeps the first chunk's format.
  if (chunk.channels != lib.channels || chunk.sample_rate != lib.rate || chunk.bits_per_sample != lib.bits) return;
  const std::uint32_t frames = chunk.frames();
  if (frames == 0) return;
  float** buffer = vorbis_analysis_buffer(&lib.dsp, static_cast<int>(frames));
  const std::uint8_t* in = chunk.data.data();
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (int c = 0; c < lib.channels; ++c) {
      if (lib.bits == 16) {
        // -32768 maps to -1.0 and 32767 to just under 1.0; 8-bit input maps 0 to -1.0 and 255 to
        // about 0.99.
        buffer[c][i] = load_pcm16(in) / 32768.0f;
        in += 2;
      } else {
        buffer[c][i] = (in[0] - 128) / 128.0f;
        in += 1;
      }
    }
  }
  vorbis_analysis_wrote(&lib.dsp, static_cast<int>(frames));
  drain(false);
}

void EncoderVorbis::flush() {
  LockGuard guard(sink_lock());
  if (!library_ || finished_) return;
  finished_ = true;
  // Writing zero samples tells the library the input has ended, so the last blocks and packets
  // come out.
  vorbis_analysis_wrote(&library_->dsp, 0);
  drain(true);
}

bool EncoderVorbis::failed() {
  LockGuard guard(sink_lock());
  // No stream was ever opened when no chunk was accepted.
  return failed_ || !library_;
}

}  // namespace cadenzo
