/*
 * Drives one ConversionRun on this worker thread, passing the thread's own stop request through as
 * the run's stop callback.
 */
#include "conversion/conversion_worker.h"

namespace cadenzo::conversion {

ConversionWorker::ConversionWorker(MediaFile& source, SampleSpan span, int output_bitrate, WString target,
                                   RingtoneOptions options)
    : run_(source, span, output_bitrate, std::move(target), options) {}

ConversionWorker::~ConversionWorker() {
  // Asking for the stop first lets the wait end within one step, not after the whole conversion.
  request_stop();
  wait();
}

void ConversionWorker::run() {
  outcome_ = run_.run([this] { return stop_requested(); });
}

}  // namespace cadenzo::conversion
