/*
 * A wave-out driver with no device behind it. Each opened stream gets a thread that wakes every 5
 * ms, works out from the format's byte rate how many bytes should have played since `start`,
 * rounds that down to whole blocks, and pulls the difference from the stream. A short render
 * restarts the clock. Destroying the renderer sets stopping_ and joins the thread.
 */
#include "platform/backend/headless/sound/clock_wave_out.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/wave_out_driver.h"

namespace cadenzo::platform {
namespace {

using Clock = std::chrono::steady_clock;

class ClockRenderer final : public WaveOutRenderer {
 public:
  // thread_ is declared last, so the thread starts only after every member it reads has been
  // initialised.
  ClockRenderer(const WaveFormat& format, WaveOutStream& stream)
      : format_(format), stream_(stream), thread_([this] { run(); }) {}

  ~ClockRenderer() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // The thread is joined before the members it uses are destroyed.
    thread_.join();
  }

 private:
  static constexpr std::chrono::milliseconds tick{5};

  void run() {
    std::vector<std::uint8_t> scratch;
    Clock::time_point start = Clock::now();
    std::uint64_t consumed = 0;  // bytes taken since `start`
    std::unique_lock lock(mutex_);
    // The predicate turns true only on stopping_, so otherwise the loop body runs once per tick.
    while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
      // At 176400 bytes per second, 5000 µs gives 882 bytes; with a block_align of 4 this becomes
      // 880, so only whole frames are asked for.
      std::uint64_t due = static_cast<std::uint64_t>(elapsed) * format_.average_bytes_per_second / 1000000;
      due -= due % format_.block_align;
      if (due <= consumed) continue;
      const std::size_t wanted = static_cast<std::size_t>(due - consumed);
      scratch.resize(wanted);
      const std::size_t got = stream_.render(scratch.data(), wanted);
      consumed += got;
      // A short render means the stream ran dry, so silence is not counted as played.
      if (got < wanted) {
        // Starved: the clock starts again with the next buffer.
        start = Clock::now();
        consumed = 0;
      }
    }
  }

  const WaveFormat format_;
  WaveOutStream& stream_;
  std::mutex mutex_;  // guards stopping_
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

class ClockDriver final : public WaveOutDriver {
 public:
  std::unique_ptr<WaveOutRenderer> open(const WaveFormat& format, WaveOutStream& stream) override {
    return std::make_unique<ClockRenderer>(format, stream);
  }
};

}  // namespace

std::shared_ptr<WaveOutDriver> clock_wave_out_driver() { return std::make_shared<ClockDriver>(); }

void install_clock_wave_out() { set_wave_out_driver(clock_wave_out_driver()); }

}  // namespace cadenzo::platform
