#include "conversion/conversion_worker.h"

namespace cadenzo::conversion {

ConversionWorker::ConversionWorker(MediaFile& source, std::int64_t left, std::int64_t right, int output_bitrate,
                                   WString target)
    : run_(source, left, right, output_bitrate, std::move(target)) {}

ConversionWorker::~ConversionWorker() {
  request_stop();
  wait();
}

void ConversionWorker::run() {
  outcome_ = run_.run([this] { return stop_requested(); });
}

}  // namespace cadenzo::conversion
