#pragma once
// Saving the marked fragment as a ring tone, as the user meets it: a proposed name in
// the ring-tone folder, the name prompt, the refusal to write over the source (also
// through another spelling or a link), the question before replacing a file, the free
// space, the conversion behind its progress form, and for "Assign" the ring-tone
// setting. Runs modal forms over `main`; UI thread.
#include <cstdint>
#include <optional>

#include "audio/core/sample_span.h"
#include "base/wide_string.h"
#include "conversion/ringtone_options.h"

namespace cadenzo {

class Form;
class Properties;

struct SaveRequest {
  WString source;         // the file the fragment is taken from
  std::int64_t left = 0;  // its borders, in the source's own units
  std::int64_t right = 0;
  bool assign = false;  // also make it the ring tone
  // Borders as times instead (typed to the millisecond); when set, left and right are
  // not used and the ring tone starts and ends at the samples nearest to these.
  std::optional<TimeSpan> times{};
  // The format, level and fades; an M4R longer than an iPhone takes is saved only
  // after the user agrees.
  conversion::RingtoneOptions options{};
};

// The path of the ring tone written, or empty when nothing was (cancelled, refused, failed:
// every refusal and failure has been shown to the user; a cancel is not).
WString save_ringtone(Form& main, Properties& skin, const SaveRequest& request);

}  // namespace cadenzo
