#pragma once
// A conversion run on a worker thread of its own, for a form (or the command line)
// that polls its progress and may ask it to stop. The stop is honoured within one
// step of about 5000 bytes of source (or four encoder frames from memory).
#include <atomic>

#include "base/worker_thread.h"
#include "conversion/conversion_run.h"

namespace cadenzo::conversion {

class ConversionWorker : public WorkerThread {
 public:
  // The source must outlive the worker's run.
  ConversionWorker(MediaFile& source, SampleSpan span, int output_bitrate, WString target,
                   RingtoneOptions options = {});
  // Asks the run to stop and waits for it.
  ~ConversionWorker() override;

  // Safe from any thread.
  double progress() const { return run_.progress(); }
  int pass() const { return run_.pass(); }
  // The ring tone's length in sample frames, once pass 1 is done.
  std::int64_t decoded_frames() const { return run_.decoded_frames(); }
  // Valid once the thread has ended.
  Outcome outcome() const { return outcome_; }
  // Why it came to write_failed; valid once the thread has ended.
  WriteError write_error() const { return run_.write_error(); }

 protected:
  void run() override;

 private:
  ConversionRun run_;
  std::atomic<Outcome> outcome_{Outcome::stopped};
};

}  // namespace cadenzo::conversion
