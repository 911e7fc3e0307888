#include "conversion/output_plan.h"

#include <cstdio>

#include "audio/core/media_types.h"
#include "files/file_system.h"
#include "files/path_text.h"

namespace cadenzo::conversion {

int choose_output_bitrate(WStringView media_type, int channels, int source_bitrate, int sample_rate, int bits) {
  if (media_type == media_type::mp3) {
    const bool rich = (channels >= 2 && source_bitrate >= 128000) || (channels == 1 && source_bitrate >= 64001);
    return rich ? 64000 : 32000;
  }
  return sample_rate >= 44100 && bits >= 16 ? 64000 : 32000;
}

WString make_unique_path(WStringView folder, WStringView base, WStringView extension) {
  WString stem = files::join(folder, base);
  const std::size_t longest = stem.size() + 5 + extension.size();  // stem + "_001." + ext
  if (longest >= 256) {
    stem.resize(stem.size() + 254 - longest);
    stem += u'~';
  }
  stem += u'_';
  WString candidate;
  for (int i = 1; i <= 999; ++i) {
    char number[4];
    std::snprintf(number, sizeof number, "%03d", i);
    candidate = stem + to_wide(number) + u"." + WString(extension);
    if (!files::file_info(candidate).exists()) break;
  }
  return candidate;
}

double expected_output_bytes(MediaReader& reader, SampleSpan span, int output_bitrate) {
  const int rate = reader.sample_rate();
  return rate > 0 ? static_cast<double>(span.count()) / rate * output_bitrate / 8.0 : 0;
}

bool has_room_for(WStringView target, double bytes) { return files::free_space(target) > bytes; }

}  // namespace cadenzo::conversion
