#pragma once
// The Info frame of a constant-rate MP3 stream whose own frames are too small to hold
// one (LAME then writes none): the stream's first frame, at the smallest bitrate that
// holds it, carrying the frame and byte counts, a table for seeking and the LAME tag
// with the encoder's delay and padding, so that gapless decoders play exactly the
// samples that were encoded. Its side information is zero: other decoders play it as
// one frame of silence, as they do LAME's own Info frame.
#include <cstdint>
#include <string>
#include <vector>

namespace cadenzo {

struct Mp3StreamSummary {
  std::uint8_t first_header[4] = {};  // of the stream's first audio frame
  std::uint32_t frames = 0;           // audio frames
  std::uint64_t audio_bytes = 0;      // of the audio frames
  std::uint16_t audio_crc = 0;        // CRC-16 of the audio frames' bytes
  std::uint32_t delay = 0;            // samples the encoder put before the sound
  std::uint32_t padding = 0;          // and after it
  std::uint32_t bitrate_kbps = 0;
  std::uint32_t lowpass_hz = 0;
  std::string encoder;  // up to 9 characters, e.g. "LAME3.100"
};

// The length of the Info frame for a stream whose first audio frame has this header;
// 0 when no bitrate of its kind gives a frame long enough.
std::uint32_t mp3_info_frame_length(const std::uint8_t* first_header);

// The whole frame, mp3_info_frame_length bytes; empty when there is none.
std::vector<std::uint8_t> make_mp3_info_frame(const Mp3StreamSummary& stream);

// CRC-16 with the polynomial 0x8005, reflected, from `crc` (the LAME tag's checksum).
std::uint16_t crc16_update(std::uint16_t crc, const std::uint8_t* bytes, std::size_t size);

}  // namespace cadenzo
