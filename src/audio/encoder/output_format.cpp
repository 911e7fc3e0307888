/*
 * Maps each OutputFormat to its extension, its encoder stage and its input-rate check. In every
 * switch, mp3 breaks out to the shared MP3 return after the switch. format_available consults the
 * FFmpeg module only for m4r, so asking about mp3 or ogg never opens it.
 */
#include "audio/encoder/output_format.h"

#include "audio/encoder/encoder_m4r.h"
#include "audio/encoder/encoder_mp3.h"
#include "audio/encoder/encoder_vorbis.h"
#include "audio/ffmpeg/ffmpeg_module.h"

namespace cadenzo {

WStringView extension_of(OutputFormat format) {
  switch (format) {
    case OutputFormat::m4r: return u"m4r";
    case OutputFormat::ogg: return u"ogg";
    case OutputFormat::mp3: break;
  }
  return u"mp3";
}

std::optional<OutputFormat> format_named(WStringView name) {
  // The name is lowercased once, so "M4R" matches "m4r"; an unknown or empty name gives nullopt.
  const WString lower = to_lower(name);
  for (const OutputFormat format : {OutputFormat::mp3, OutputFormat::m4r, OutputFormat::ogg}) {
    if (lower == extension_of(format)) return format;
  }
  return std::nullopt;
}

std::unique_ptr<EncoderStage> make_encoder(OutputFormat format, int bitrate) {
  switch (format) {
    case OutputFormat::m4r: return std::make_unique<EncoderM4R>(bitrate);
    case OutputFormat::ogg: return std::make_unique<EncoderVorbis>(bitrate);
    case OutputFormat::mp3: break;
  }
  return std::make_unique<EncoderMP3>(bitrate);
}

bool accepts_input_rate(OutputFormat format, int sample_rate) {
  switch (format) {
    case OutputFormat::m4r: return EncoderM4R::accepts_input_rate(sample_rate);
    case OutputFormat::ogg: return EncoderVorbis::accepts_input_rate(sample_rate);
    case OutputFormat::mp3: break;
  }
  return EncoderMP3::accepts_input_rate(sample_rate);
}

bool format_available(OutputFormat format) { return format != OutputFormat::m4r || ffmpeg::module() != nullptr; }

std::int64_t length_rounded_up(std::int64_t frames, int sample_rate, int per_second) {
  // A zero rate would divide by zero below, and a negative frame count would round toward zero, so
  // both give 0.
  if (frames <= 0 || sample_rate <= 0) return 0;
  // This is ceiling division. For example, 441001 frames at 44100 Hz with per_second 1 gives
  // (441001 + 44099) / 44100 = 11, not 10.
  return (frames * per_second + sample_rate - 1) / sample_rate;
}

}  // namespace cadenzo
