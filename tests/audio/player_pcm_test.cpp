/*
 * Tests the PCM player against a headless wave-out driver that plays at a clock's pace. A source
 * hands out silence in segments; the player pulls it on its own thread and reports when it has
 * finished, how many frames are queued but not yet heard, and whether the device failed. Each
 * fixture installs its driver in SetUp, before any player is made. The drain fixture wraps the
 * clock driver to count open devices, so a test can show that a stop closes the device. Pushing
 * data into the player ends the process.
 */
#include "audio/player/player_pcm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/fatal.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/sound/wave_out_driver.h"

namespace cadenzo {
namespace {

using Clock = std::chrono::steady_clock;

// Silence in segments of (seconds, sample rate), handed out in pieces of at most 1000
// frames, like a decoder would.
class SegmentSource : public AudioSource {
 public:
  // A run of silence lasting `seconds` at `rate` frames a second.
  struct Segment {
    double seconds;
    int rate;
  };
  explicit SegmentSource(std::vector<Segment> segments) : segments_(std::move(segments)) {}

  // Serves the current segment in pieces of min(max, 1000, rest) frames: 0.6 s at 8000 Hz is 4800
  // frames, so with a large max that is four pieces of 1000 and one of 800. A used-up segment
  // moves the index on to the next. After the last segment an empty chunk is returned, which ends
  // the data. A change of rate between segments is what the rate-change tests rely on.
  AudioChunk pull(std::uint32_t max) override {
    while (index_ < segments_.size()) {
      const Segment& s = segments_[index_];
      // Truncates, so 0.05 s at 8000 Hz gives 400 frames.
      const auto total = static_cast<std::uint32_t>(s.seconds * s.rate);
      if (given_ < total) {
        const std::uint32_t n = std::min({max, 1000u, total - given_});
        given_ += n;
        // Counts across all segments and rewinds and is never reset, so after a replay it holds
        // both runs.
        delivered += n;
        // Mono 16-bit, so n frames take n*2 bytes, all zeros.
        SharedBuffer bytes = SharedBuffer::allocate(n * 2);
        bytes.fill(0);
        return AudioChunk{bytes, 1, 16, s.rate, 0};
      }
      ++index_;
      given_ = 0;
    }
    return {};
  }

  // From the start again, as after a seek.
  void rewind(PlayerPCM& player) {
    // Holding the player's sink lock keeps its thread out of pull while the position goes back to
    // the start.
    LockGuard guard(player.sink_lock());
    index_ = 0;
    given_ = 0;
  }

  // Atomic because the test thread reads it while the player's thread pulls.
  std::atomic<std::uint64_t> delivered{0};

 private:
  std::vector<Segment> segments_;
  std::size_t index_ = 0;
  std::uint32_t given_ = 0;
};

class PlayerPCMTest : public testing::Test {
 protected:
  // The drain fixture replaces this with its own counting driver.
  void SetUp() override { platform::install_clock_wave_out(); }

  // Seconds until the player reports finished; fails after `limit`.
  static double play_to_end(PlayerPCM& player, double limit = 5.0) {
    // Polls every 5 ms. On overrunning `limit` it adds a failure but still returns the elapsed
    // time, so a test fails instead of hanging.
    const auto start = Clock::now();
    EXPECT_TRUE(player.play());
    while (!player.is_finished()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (std::chrono::duration<double>(Clock::now() - start).count() > limit) {
        ADD_FAILURE() << "the player never finished";
        break;
      }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

TEST_F(PlayerPCMTest, PlaysEverythingAtTheClocksPaceAndFinishes) {
  SegmentSource source({{0.6, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  // Nothing is queued before play.
  EXPECT_EQ(player.unplayed_frames(), 0u);
  const double seconds = play_to_end(player);
  // 0.6 s of sound at the clock's pace cannot end much sooner; the 0.05 s margin allows for timer
  // slack.
  EXPECT_GE(seconds, 0.55);
  // 0.6 s * 8000 Hz = 4800 frames, each pulled once.
  EXPECT_EQ(source.delivered, 4800u);
  EXPECT_FALSE(player.device_failed());
}

TEST_F(PlayerPCMTest, AFragmentShorterThanOneBufferStillFinishes) {
  SegmentSource source({{0.05, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  const double seconds = play_to_end(player);
  EXPECT_GE(seconds, 0.04);
  EXPECT_EQ(source.delivered, 400u);
}

TEST_F(PlayerPCMTest, AChangeOfRateReopensTheDeviceAndPlaysOn) {
  SegmentSource source({{0.3, 8000}, {0.3, 16000}});
  PlayerPCM player;
  connect(&source, &player);
  const double seconds = play_to_end(player);
  // 0.3 * 8000 + 0.3 * 16000 frames, both formats played whole.
  EXPECT_EQ(source.delivered, 2400u + 4800u);
  EXPECT_GE(seconds, 0.55);
}

TEST_F(PlayerPCMTest, StopRightAfterPlayFinishesAtOnce) {
  SegmentSource source({{10.0, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  ASSERT_TRUE(player.play());
  ASSERT_TRUE(player.stop());
  EXPECT_TRUE(player.is_finished());
  // The thread resets and closes the device: nothing stays queued.
  for (int i = 0; i < 200 && player.unplayed_frames() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(player.unplayed_frames(), 0u);
  // 80000 is the whole 10 s at 8000 Hz; fewer shows the stop ended the pulling early.
  EXPECT_LT(source.delivered, 80000u);
  // It plays again after a stop.
  ASSERT_TRUE(player.play());
  EXPECT_FALSE(player.is_finished());
  for (int i = 0; i < 200 && player.unplayed_frames() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(player.unplayed_frames(), 0u);
  player.stop();
}

TEST_F(PlayerPCMTest, UnplayedFramesCountWhatIsQueuedButNotHeard) {
  SegmentSource source({{3.0, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  ASSERT_TRUE(player.play());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::uint32_t unplayed = player.unplayed_frames();
  // Six 200 ms buffers of 1600 frames, plus at most one chunk pending.
  EXPECT_GT(unplayed, 0u);
  // At 8000 Hz a 200 ms buffer is 1600 frames; six of them plus one pending 1000-frame piece give
  // the upper bound.
  EXPECT_LE(unplayed, 6u * 1600 + 1000);
  player.stop();
}

TEST_F(PlayerPCMTest, DeletingAPlayingPlayerStopsItsThread) {
  SegmentSource source({{10.0, 8000}});
  {
    PlayerPCM player;
    connect(&source, &player);
    ASSERT_TRUE(player.play());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Less than the whole 10 s shows the thread stopped with the player instead of draining the
  // source.
  EXPECT_LT(source.delivered, 80000u);
}

TEST_F(PlayerPCMTest, NoDataFinishesAtOnce) {
  SegmentSource source({});
  PlayerPCM player;
  connect(&source, &player);
  // The empty source returns an empty chunk on the first pull.
  EXPECT_LT(play_to_end(player), 1.0);
}

TEST_F(PlayerPCMTest, ADeviceThatWillNotOpenEndsTheRunAsFinished) {
  // With no driver the device cannot open; the run ends as finished and device_failed reports it.
  platform::set_wave_out_driver(nullptr);
  SegmentSource source({{1.0, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  EXPECT_LT(play_to_end(player), 1.0);
  EXPECT_TRUE(player.device_failed());
}

// The clock, counting the devices that are open.
class CountingDriver : public platform::WaveOutDriver {
 public:
  // Wraps the clock driver's renderer, so open_devices rises when it is made and falls only when
  // the player destroys it, that is, closes the device.
  std::unique_ptr<platform::WaveOutRenderer> open(const platform::WaveFormat& format,
                                                  platform::WaveOutStream& stream) override {
    struct Counted : platform::WaveOutRenderer {
      Counted(std::unique_ptr<platform::WaveOutRenderer> inner, std::atomic<int>& open)
          : inner(std::move(inner)), open(open) {
        ++open;
      }
      ~Counted() override { --open; }
      std::unique_ptr<platform::WaveOutRenderer> inner;
      std::atomic<int>& open;
    };
    return std::make_unique<Counted>(clock_->open(format, stream), open_devices);
  }
  std::atomic<int> open_devices{0};

 private:
  std::shared_ptr<platform::WaveOutDriver> clock_ = platform::clock_wave_out_driver();
};

// Fragments shorter than the six buffers: all is queued at once and the device drains.
class PlayerPCMDrainTest : public PlayerPCMTest {
 protected:
  // Replaces the base SetUp, so the clock is reached only through the counting driver; TearDown
  // leaves no driver installed.
  void SetUp() override { platform::set_wave_out_driver(driver_); }
  void TearDown() override { platform::set_wave_out_driver(nullptr); }

  // True once no device is open and the player says it is finished, within `limit`.
  bool closed_and_finished(PlayerPCM& player, double limit) {
    const auto start = Clock::now();
    // Waits through both cases: a device still open after finishing, or finishing not yet
    // reported.
    while (driver_->open_devices != 0 || !player.is_finished()) {
      if (std::chrono::duration<double>(Clock::now() - start).count() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::shared_ptr<CountingDriver> driver_ = std::make_shared<CountingDriver>();
};

TEST_F(PlayerPCMDrainTest, AStopWhileDrainingResetsAndClosesTheDevice) {
  // 9200 frames fit in six 1600-frame buffers (9600), so all of it is queued at once and the
  // device drains.
  SegmentSource source({{1.15, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  ASSERT_TRUE(player.play());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(player.stop());
  // Played to its end, the fragment would take a second more.
  EXPECT_TRUE(closed_and_finished(player, 0.6));
}

TEST_F(PlayerPCMDrainTest, AStopWhileDrainingBeforeAChangeOfFormatStaysFinished) {
  SegmentSource source({{0.3, 8000}, {0.3, 16000}});
  PlayerPCM player;
  connect(&source, &player);
  ASSERT_TRUE(player.play());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(player.stop());
  EXPECT_TRUE(closed_and_finished(player, 1.0));
  // Waits longer to show the thread does not go on to open a device for the 16000 Hz data.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(player.is_finished()) << "the data of the second format is not played after a stop";
  EXPECT_EQ(driver_->open_devices, 0);
}

TEST_F(PlayerPCMDrainTest, AReplayInTheLastBuffersPlaysAgainAndEnds) {
  // Covers a stop before the replay and a replay into a run that is still draining.
  for (const bool stop_first : {true, false}) {
    SegmentSource source({{0.5, 8000}});
    PlayerPCM player;
    connect(&source, &player);
    ASSERT_TRUE(player.play());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (stop_first) {
      ASSERT_TRUE(player.stop());
    }
    source.rewind(player);
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.is_finished());
    EXPECT_TRUE(closed_and_finished(player, 3.0)) << stop_first;
    // 0.5 s * 8000 Hz is 4000 frames, twice.
    EXPECT_EQ(source.delivered, 8000u) << "both runs played whole";
  }
}

// The player pulls from its source, so on_data exits with fatal_exit_code and this message.
TEST(PlayerPCMDeathTest, PushingIntoThePlayerIsFatal) {
  EXPECT_EXIT(
      {
        PlayerPCM player;
        player.on_data(AudioChunk{});
      },
      testing::ExitedWithCode(fatal_exit_code), "on_data unexpected - player is active object");
}

}  // namespace
}  // namespace cadenzo
