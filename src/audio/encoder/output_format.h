#pragma once
// The formats a ring tone is saved in, and the encoder for each.
#include <cstdint>
#include <memory>
#include <optional>

#include "audio/encoder/encoder_stage.h"
#include "base/wide_string.h"

namespace cadenzo {

enum class OutputFormat {
  mp3,  // "MP3", the default
  m4r,  // "iPhone (M4R)": AAC-LC in MP4
  ogg,  // "Ogg Vorbis"
};

// "mp3", "m4r", "ogg": the file name's extension and the format's short name.
WStringView extension_of(OutputFormat format);
// The format an extension or short name names (any letter case); nothing for others.
std::optional<OutputFormat> format_named(WStringView name);

// `bitrate` in bits per second.
std::unique_ptr<EncoderStage> make_encoder(OutputFormat format, int bitrate);
// The input rates the format's encoder takes.
bool accepts_input_rate(OutputFormat format, int sample_rate);
// Whether this program can write the format: M4R needs FFmpeg's module, which this
// opens (ffmpeg::module_failure() says why it did not).
bool format_available(OutputFormat format);

// The longest ring tone an iPhone takes, in seconds.
inline constexpr double iphone_longest_ringtone = 40.0;
// `frames` at `sample_rate` in units of 1/`per_second` s, rounded up: a ring tone just
// past the limit never reads as lasting the limit itself.
std::int64_t length_rounded_up(std::int64_t frames, int sample_rate, int per_second);

}  // namespace cadenzo
