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
  struct Segment {
    double seconds;
    int rate;
  };
  explicit SegmentSource(std::vector<Segment> segments) : segments_(std::move(segments)) {}

  AudioChunk pull(std::uint32_t max) override {
    while (index_ < segments_.size()) {
      const Segment& s = segments_[index_];
      const auto total = static_cast<std::uint32_t>(s.seconds * s.rate);
      if (given_ < total) {
        const std::uint32_t n = std::min({max, 1000u, total - given_});
        given_ += n;
        delivered += n;
        SharedBuffer bytes = SharedBuffer::allocate(n * 2);
        bytes.fill(0);
        return AudioChunk{bytes, 1, 16, s.rate, 0};
      }
      ++index_;
      given_ = 0;
    }
    return {};
  }

  std::atomic<std::uint64_t> delivered{0};

 private:
  std::vector<Segment> segments_;
  std::size_t index_ = 0;
  std::uint32_t given_ = 0;
};

class PlayerPCMTest : public testing::Test {
 protected:
  void SetUp() override { platform::install_clock_wave_out(); }

  // Seconds until the player reports finished; fails after `limit`.
  static double play_to_end(PlayerPCM& player, double limit = 5.0) {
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
  EXPECT_EQ(player.unplayed_frames(), 0u);
  const double seconds = play_to_end(player);
  EXPECT_GE(seconds, 0.55);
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
  for (int i = 0; i < 200 && player.unplayed_frames() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(player.unplayed_frames(), 0u);
  EXPECT_LT(source.delivered, 80000u);
  // It plays again after a stop.
  ASSERT_TRUE(player.play());
  EXPECT_FALSE(player.is_finished());
  for (int i = 0; i < 200 && player.unplayed_frames() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
  EXPECT_LT(source.delivered, 80000u);
}

TEST_F(PlayerPCMTest, NoDataFinishesAtOnce) {
  SegmentSource source({});
  PlayerPCM player;
  connect(&source, &player);
  EXPECT_LT(play_to_end(player), 1.0);
}

TEST_F(PlayerPCMTest, ADeviceThatWillNotOpenEndsTheRunAsFinished) {
  platform::set_wave_out_driver(nullptr);
  SegmentSource source({{1.0, 8000}});
  PlayerPCM player;
  connect(&source, &player);
  EXPECT_LT(play_to_end(player), 1.0);
  EXPECT_TRUE(player.device_failed());
}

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
