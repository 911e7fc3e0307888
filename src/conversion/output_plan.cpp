#include "conversion/output_plan.h"

#include <cstdio>

#include "audio/core/media_types.h"
#include "base/host_path.h"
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
  const std::size_t tail = 5 + extension.size();  // "_001." + ext
  const std::size_t prefix = files::join(folder, u"x").size() - 1;
  WString name(base);
  bool cut = false;
  if (prefix + name.size() + tail >= 256) {
    name.resize(prefix + tail < 255 ? 255 - 1 - prefix - tail : 0);
    cut = true;
  }
  // The host counts a name in bytes: a name of many non-Latin letters is cut further.
  const std::size_t tail_bytes = 5 + host_name_bytes(extension);
  if (host_name_bytes(name) + tail_bytes > host_name_limit) {
    name = fit_host_name(name, host_name_limit - tail_bytes - 1);  // and the "~"
    cut = true;
  }
  WString stem = files::join(folder, name);
  if (cut) stem += u'~';
  stem += u'_';
  WString candidate;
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
  return rate > 0 ? static_cast<double>(span.count()) / rate * output_bitrate / 8.0 : 0;
}

bool has_room_for(WStringView target, double bytes) { return files::free_space(target) > bytes; }

}  // namespace cadenzo::conversion
