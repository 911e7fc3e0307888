/*
 * Plans a conversion before it starts. It picks the output bitrate from what the source is,
 * proposes a free numbered target name that fits the folder's length limits, and estimates the
 * output size against the free space of the target's volume.
 */
#include "conversion/output_plan.h"

#include <cstdio>

#include "audio/core/media_types.h"
#include "base/host_path.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

namespace cadenzo::conversion {

int choose_output_bitrate(WStringView media_type, int channels, int source_bitrate, int sample_rate, int bits) {
  if (media_type == media_type::mp3) {
    // The two thresholds differ slightly: mono at exactly 64000 gets 32000, mono at 64001 gets
    // 64000, and stereo at 128000 gets 64000.
    const bool rich = (channels >= 2 && source_bitrate >= 128000) || (channels == 1 && source_bitrate >= 64001);
    return rich ? 64000 : 32000;
  }
  return sample_rate >= 44100 && bits >= 16 ? 64000 : 32000;
}

bool target_name_fits(WStringView folder, WStringView file_name) {
  return files::join(files::expand(folder), file_name).size() < 255 && host_name_bytes(file_name) <= host_name_limit;
}

WString make_unique_path(WStringView folder, WStringView base, WStringView extension) {
  // Every number has three digits, so a name that fits with "_001" fits with any NNN.
  const WString tail = u"_001." + WString(extension);  // every number has three digits
  WString name(base);
  // Each pass drops one code unit, or a whole surrogate pair, until the name plus "~" and the tail
  // fits. An empty name ends the loop.
  if (!target_name_fits(folder, name + tail)) {
    // Nothing longer than a whole path can fit; then whole characters go until it does.
    if (name.size() > 255) name.resize(255);
    do {
      const bool pair = name.size() >= 2 && platform::is_low_surrogate(name.back()) &&
                        platform::is_high_surrogate(name[name.size() - 2]);
      name.resize(name.size() - (pair ? 2 : 1));
    } while (!name.empty() && !target_name_fits(folder, name + u"~" + tail));
    name += u'~';
  }
  const WString stem = files::join(folder, name) + u"_";
  WString candidate;
  // When all 999 names exist, the loop ends with candidate holding the path for 999.
  for (int i = 1; i <= 999; ++i) {
    char number[12];  // room for any int, though i stops at 999
    std::snprintf(number, sizeof number, "%03d", i);
    candidate = stem + to_wide(number) + u"." + WString(extension);
    if (!files::file_info(candidate).exists()) break;
  }
  return candidate;
}

double expected_output_bytes(MediaReader& reader, SampleSpan span, int output_bitrate) {
  const int rate = reader.sample_rate();
  // A zero or negative rate gives 0. For example, 441000 samples at 44100 Hz and 64000 bit/s are
  // 10 s × 8000 bytes, so 80000 bytes.
  return rate > 0 ? static_cast<double>(span.count()) / rate * output_bitrate / 8.0 : 0;
}

bool has_room_for(WStringView target, double bytes) { return files::free_space(target) > bytes; }

}  // namespace cadenzo::conversion
