#pragma once
// Pushes a fragment of an opened file, exact to the sample, into a sink: seeks the file
// to the fragment's first sample (decoding from earlier where its format needs to),
// drops what comes before it and stops after its last. Progress is counted in frames
// into a counter that several pumps working on parts of one fragment may share.
#include <atomic>
#include <cstdint>
#include <functional>

#include "audio/core/sample_span.h"
#include "audio/readers/media_file.h"

namespace cadenzo::conversion {

// True when the whole fragment (or all the file holds of it) was delivered; false when
// `stop_requested` said stop, which is asked before every step of `step_units`.
bool pump_fragment(MediaFile& file, SampleSpan span, AudioSink& sink, std::int64_t step_units,
                   std::atomic<std::int64_t>& delivered, const std::function<bool()>& stop_requested);

}  // namespace cadenzo::conversion
