#pragma once
// What a conversion is set up with before it runs: the output bitrate chosen from the
// source, the proposed unique target name, and whether the target's volume has room.
#include <cstdint>

#include "audio/core/sample_span.h"
#include "base/wide_string.h"

namespace cadenzo::conversion {

// 64000 or 32000 bits per second. MP3 sources: 64000 for stereo from 128 kbit/s up or
// mono above 64 kbit/s; other sources: 64000 from 44100 Hz and 16 bits up.
int choose_output_bitrate(WStringView media_type, int channels, int source_bitrate, int sample_rate, int bits);

// Whether a file named `file_name` (with its extension) can be made in `folder`: the
// whole path (folder, separator, name) under 255 code units, and the name within the
// host's 255 bytes. The save prompt refuses a name that does not fit; the proposal
// below is cut until it does.
bool target_name_fits(WStringView folder, WStringView file_name);

// folder\base_NNN.ext for the first NNN (001..999) not taken; the number is always
// there. A base too long for target_name_fits is cut between whole characters and
// ends in "~". When all 999 exist, the one numbered 999 is returned.
WString make_unique_path(WStringView folder, WStringView base, WStringView extension);

// The bytes the output of `span` of `reader` will take at `output_bitrate`, and
// whether the target's volume has more than that free.
double expected_output_bytes(MediaReader& reader, SampleSpan span, int output_bitrate);
bool has_room_for(WStringView target, double bytes);

}  // namespace cadenzo::conversion
