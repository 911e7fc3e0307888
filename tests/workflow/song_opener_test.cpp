/*
 * Tests that SongOpener opens a song off the UI thread. open() returns at once and shows the wait
 * cursor. The result reaches the arrival callback while the test pumps messages, and a newer open
 * replaces one still running. SlowOpen, the opener the fixture hands in, blocks each call until
 * the test releases it, so the test decides when an open finishes. The fixture records each
 * arrival as its path and whether a file came with it.
 */
#include "workflow/main_form/song_opener.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "audio/support/fixtures.h"
#include "platform/window/cursor.h"
#include "scheduler/active_scheduler.h"
#include "support/message_pump.h"

namespace cadenzo {
namespace {

using testing_support::pump_until;

// An open that takes as long as the test wants.
class SlowOpen {
 public:
  // The start is counted before the wait, so started() shows an open has begun while it is still
  // held. Each release lets one waiting call through, because the count is decremented on waking.
  std::unique_ptr<MediaFile> operator()(const WString& path, OpenFailure& failure) {
    std::unique_lock lock(mutex_);
    ++started_;
    released_.wait(lock, [this] { return released_count_ > 0; });
    --released_count_;
    return open_media_file(path, &failure);
  }
  // The count is raised under the lock before notifying, so a waiter that checks the predicate
  // sees it. A release with no call waiting is kept and lets the next call pass at once.
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++released_count_;
    }
    released_.notify_all();
  }
  int started() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  int released_count_ = 0;
  int started_ = 0;
};

class SongOpenerTest : public testing::Test {
 protected:
  // Declared before the opener, so it is built before the opener and destroyed after it.
  CActiveScheduler scheduler{u"PelmarkClass_SongOpener"};
  SlowOpen slow;
  std::vector<std::pair<WString, bool>> arrived;
  // The arrival callback keeps the path and whether a file came, and ignores the failure reason.
  // The open callback sends every open through slow.
  SongOpener opener{[this](const WString& path, std::unique_ptr<MediaFile> file, OpenFailure) {
                      arrived.emplace_back(path, file != nullptr);
                    },
                    [this](const WString& path, OpenFailure& failure) { return slow(path, failure); }};
};

TEST_F(SongOpenerTest, TheScreenLivesOnWithTheBusyCursorUntilTheSongArrives) {
  const WString song = test::device(test::pcm_wav("opener.wav", {}));
  const auto before = platform::current_cursor();
  opener.open(song);
  EXPECT_TRUE(opener.busy());
  EXPECT_EQ(platform::current_cursor(), platform::CursorShape::wait);
  // open() came back at once: the UI thread goes on while the file opens.
  EXPECT_TRUE(pump_until([&] { return slow.started() == 1; }));
  EXPECT_TRUE(arrived.empty());
  slow.release();
  EXPECT_TRUE(pump_until([&] { return !arrived.empty(); }));
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], std::make_pair(song, true));
  EXPECT_FALSE(opener.busy());
  EXPECT_EQ(platform::current_cursor(), before);
}

TEST_F(SongOpenerTest, ANewerChoiceReplacesOneStillOpeningAndAFileNoReaderTakesArrivesEmpty) {
  const WString first = test::device(test::pcm_wav("opener_first.wav", {}));
  const std::string text = test::fixture_path("opener_text.mp3");
  test::write_file(text, std::vector<std::uint8_t>(5000, 'x'));
  opener.open(first);
  opener.open(test::device(text));
  // Both opens reach SlowOpen in turn, and only the second arrives. 5000 'x' bytes under an .mp3
  // name arrive with no file.
  ASSERT_TRUE(pump_until([&] { return slow.started() == 1; }));
  slow.release();
  ASSERT_TRUE(pump_until([&] { return slow.started() == 2; }));
  slow.release();
  ASSERT_TRUE(pump_until([&] { return !arrived.empty(); }));
  ASSERT_EQ(arrived.size(), 1u) << "the older choice is dropped unseen";
  EXPECT_EQ(arrived[0], std::make_pair(test::device(text), false));
}

}  // namespace
}  // namespace cadenzo
