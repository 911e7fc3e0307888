#pragma once
// The names of the media types a file opens as.
#include "base/wide_string.h"

namespace cadenzo::media_type {

inline const WString pcm = u"PCM";
inline const WString adpcm = u"ADPCM";
inline const WString gsm = u"GSM";
inline const WString vorbis = u"Vorbis";
inline const WString mpc = u"MPC";
inline const WString mp3 = u"mp3";
inline const WString flac = u"FLAC";
inline const WString opus = u"Opus";
inline const WString aac = u"AAC";
inline const WString alac = u"ALAC";

}  // namespace cadenzo::media_type
