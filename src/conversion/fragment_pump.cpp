/*
 * Pumps one span of a file through a SampleWindow into a sink, step by step, adding what the
 * window passes on to a shared frame counter until the span is complete, the reader ends or
 * stalls, or a stop is asked.
 */
#include "conversion/fragment_pump.h"

#include "audio/stages/sample_window.h"

namespace cadenzo::conversion {

bool pump_fragment(MediaFile& file, SampleSpan span, AudioSink& sink, std::int64_t step_units,
                   std::atomic<std::int64_t>& delivered, const std::function<bool()>& stop_requested) {
  MediaReader& reader = file.reader();
  const std::int64_t first = file.seek_sample(span.first);
  // The seek may land before the span: a seek to 1000 for a span starting at 1152 makes the window
  // drop 152 samples, then pass count.
  SampleWindow window(span.first - first, span.count());
  connect(&window, &sink);
  connect(&file.output(), &window);
  std::int64_t counted = 0;
  bool complete = false;
  while (!stop_requested()) {
    const std::int64_t now = window.delivered();
    // Only the growth since the last look is added, so pumps sharing one counter each add their
    // own frames.
    delivered += now - counted;
    counted = now;
    if (window.complete() || reader.at_end()) {
      complete = true;
      break;
    }
    const std::int64_t position = reader.position();
    reader.pump_units(step_units);
    // A reader that cannot move on has nothing more to give.
    if (reader.position() == position) {
      complete = true;
      break;
    }
  }
  // Counts what the window passed during the last step, before a stop or the end.
  delivered += window.delivered() - counted;
  connect(&file.output(), nullptr);
  connect(&window, nullptr);
  return complete;
}

}  // namespace cadenzo::conversion
