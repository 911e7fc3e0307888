/*
 * Tests the per-thread message queue that emulates window messaging: posting, sending, peeking
 * with filters, quit, the order of input and paint, and waking through an external event source.
 * RecordingWindow swaps in a procedure that records each message and the thread that ran it.
 * Messages for a window go to the queue of the thread that created it. A send from that thread
 * calls the procedure directly, while a send from another thread waits until the owner pumps its
 * queue. A thread that never made a queue cannot receive thread messages.
 */
#include "platform/window/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo::platform {
namespace {

using namespace std::chrono_literals;

// An id above msg::user, so no built-in handling applies to it.
constexpr std::uint32_t private_message = msg::user + 7;

// A window whose procedure records what it gets and answers `reply`.
struct RecordingWindow {
  // Ids in the order the procedure received them.
  std::vector<std::uint32_t> seen;
  // The thread that last ran the procedure, checked against the owner in the cross-thread send
  // test.
  ThreadId handled_on = 0;
  MessageResult reply = 42;
  WindowHandle handle;

  RecordingWindow() {
    register_window_class({u"Recording", 0, default_window_procedure});
    handle = create_window({u"Recording", u"rec", window_style::popup, {}, {}});
    // The procedure captures this, so the window must be destroyed before the struct goes away,
    // which the destructor does.
    set_window_procedure(handle, [this](WindowHandle w, std::uint32_t id, WParam wp, LParam lp) -> MessageResult {
      seen.push_back(id);
      handled_on = current_thread_id();
      // The answer is reply plus wparam; for example, wparam 5 gives 42 + 5 = 47.
      if (id == private_message) return reply + static_cast<MessageResult>(wp);
      return default_window_procedure(w, id, wp, lp);
    });
  }
  ~RecordingWindow() { destroy_window(handle); }
};

TEST(MessageQueue, PostedMessagesComeOutInOrderAndDispatchToTheProcedure) {
  RecordingWindow window;
  // Three posts, then three gets: they come out in post order, with wparam 1, 2, 3.
  for (WParam i = 1; i <= 3; ++i) ASSERT_TRUE(post_message(window.handle, private_message, i, 0));
  Message m;
  for (WParam i = 1; i <= 3; ++i) {
    ASSERT_TRUE(get_message(m));
    EXPECT_EQ(m.window, window.handle);
    EXPECT_EQ(m.wparam, i);
    // dispatch_message returns what the procedure answered, 42 + i.
    EXPECT_EQ(dispatch_message(m), 42 + static_cast<MessageResult>(i));
  }
}

TEST(MessageQueue, SendOnTheSameThreadIsADirectCall) {
  RecordingWindow window;
  // On the owner thread, the procedure runs inside send_message and its answer, 42 + 1 = 43, comes
  // back at once.
  EXPECT_EQ(send_message(window.handle, private_message, 1, 0), 43);
  ASSERT_EQ(window.seen.back(), private_message);
  Message m;
  // Passing false only looks at the queue, and an empty queue after the send shows the send queued
  // nothing.
  EXPECT_FALSE(peek_message(m, {}, false)) << "a send must not go through the queue";
}

TEST(MessageQueue, SendFromAnotherThreadRunsOnTheOwnerAndWaitsForTheResult) {
  RecordingWindow window;
  std::atomic<MessageResult> result{0};
  std::thread sender([&] { result = send_message(window.handle, private_message, 5, 0); });
  // The owner handles the sent message while it waits for something else.
  Message m;
  while (result == 0) {
    if (!peek_message(m, {}, true)) std::this_thread::sleep_for(1ms);
  }
  sender.join();
  EXPECT_EQ(result, 47);
  // The procedure ran on this thread, the owner, not on the sender's thread.
  EXPECT_EQ(window.handled_on, current_thread_id());
}

TEST(MessageQueue, SendToAThreadThatEndedReturnsZero) {
  WindowHandle orphan;
  // The owner thread ends right after creating the window, so the window's queue is gone. A send
  // then returns 0 instead of the procedure's 9, and a post fails.
  std::thread owner([&] {
    register_window_class(
        {u"Orphan", 0, [](WindowHandle, std::uint32_t, WParam, LParam) -> MessageResult { return 9; }});
    orphan = create_window({u"Orphan", u"", window_style::popup, {}, {}});
  });
  owner.join();
  EXPECT_EQ(send_message(orphan, private_message, 0, 0), 0);
  EXPECT_FALSE(post_message(orphan, private_message, 0, 0));
}

TEST(MessageQueue, BlockingGetWakesForAPostFromAnotherThread) {
  // This thread needs a queue before another thread can post to it by its id.
  ensure_message_queue();
  const ThreadId me = current_thread_id();
  std::thread poster([me] {
    // The delay makes get_message block first, so the test checks the wake and not a message that
    // was already waiting.
    std::this_thread::sleep_for(30ms);
    post_thread_message(me, private_message, 7, 8);
  });
  Message m;
  ASSERT_TRUE(get_message(m));
  poster.join();
  // A thread message carries no window.
  EXPECT_FALSE(m.window);
  EXPECT_EQ(m.id, private_message);
  EXPECT_EQ(m.wparam, 7u);
  EXPECT_EQ(m.lparam, 8);
}

TEST(MessageQueue, PostThreadMessageNeedsAQueue) {
  std::atomic<ThreadId> id{0};
  // This thread ends without ever making a queue, so there is nothing to post to.
  std::thread t([&] { id = current_thread_id(); });
  t.join();
  EXPECT_FALSE(post_thread_message(id, private_message, 0, 0));
}

TEST(MessageQueue, QuitEndsGetAfterWhatWasPostedBefore) {
  RecordingWindow window;
  post_message(window.handle, private_message, 1, 0);
  // Quit is posted after the private message and comes out after it.
  post_quit_message(3);
  Message m;
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, private_message);
  // get_message returns false on quit but still fills m with the quit id, with exit code 3 in
  // wparam.
  EXPECT_FALSE(get_message(m));
  EXPECT_EQ(m.id, msg::quit);
  EXPECT_EQ(m.wparam, 3u);
}

TEST(MessageQueue, FilteredPeekTakesOnlyMatchingMessagesAndKeepsTheRest) {
  RecordingWindow a, b;
  post_message(a.handle, private_message, 1, 0);
  post_message(b.handle, private_message, 2, 0);
  post_message(a.handle, private_message + 1, 3, 0);
  Message m;
  // By window, without removal: the same message twice.
  ASSERT_TRUE(peek_message(m, {b.handle}, false));
  EXPECT_EQ(m.wparam, 2u);
  ASSERT_TRUE(peek_message(m, {b.handle}, true));
  EXPECT_EQ(m.wparam, 2u);
  EXPECT_FALSE(peek_message(m, {b.handle}, true));
  // By range.
  ASSERT_TRUE(peek_message(m, {{}, private_message + 1, private_message + 1}, true));
  EXPECT_EQ(m.wparam, 3u);
  // What no filter took is still there, in order.
  ASSERT_TRUE(peek_message(m, {}, true));
  EXPECT_EQ(m.wparam, 1u);
  EXPECT_FALSE(peek_message(m, {}, true));
}

TEST(MessageQueue, FilteredGetLeavesOtherMessagesAndHandlesSentOnesMeanwhile) {
  RecordingWindow window;
  post_message(window.handle, private_message, 1, 0);
  std::atomic<MessageResult> sent_result{0};
  std::thread helper([&] {
    sent_result = send_message(window.handle, private_message, 100, 0);
    post_message(window.handle, private_message + 2, 0, 0);
  });
  Message m;
  // The filter asks for this window and only id private_message + 2, so it passes over the earlier
  // post. The send must still be handled meanwhile; otherwise the helper never reaches its post
  // and this call waits forever.
  ASSERT_TRUE(get_message(m, {window.handle, private_message + 2, private_message + 2}));
  helper.join();
  // 42 + 100, handled on this thread while it waited in the filtered get.
  EXPECT_EQ(sent_result, 142);
  ASSERT_TRUE(peek_message(m, {}, true));
  EXPECT_EQ(m.wparam, 1u) << "the earlier post stays queued";
}

TEST(MessageQueue, InputComesAfterPostedMessagesAndPaintAfterBoth) {
  RecordingWindow window;
  set_window_rect(window.handle, {0, 0, 10, 10});
  invalidate_window(window.handle);
  // The steps are set up as invalidate, then input, then post, which is the reverse of the order
  // they must come out in.
  post_input_message(window.handle, msg::left_button_down, 0, 0);
  post_message(window.handle, private_message, 0, 0);
  std::vector<std::uint32_t> order;
  Message m;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(peek_message(m, {}, true));
    order.push_back(m.id);
    dispatch_message(m);
  }
  // Posted messages come first, then input; paint is made only when nothing else is queued.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{private_message, msg::left_button_down, msg::paint}));
  EXPECT_FALSE(peek_message(m, {}, true)) << "the default procedure validated the window";
}

TEST(MessageQueue, PaintRepeatsUntilTheWindowIsValidated) {
  RecordingWindow window;
  set_window_rect(window.handle, {0, 0, 10, 10});
  // This procedure ignores paint, so the window is never validated.
  set_window_procedure(window.handle, [](WindowHandle, std::uint32_t, WParam, LParam) -> MessageResult { return 0; });
  invalidate_window(window.handle, Rect{2, 2, 4, 4});
  invalidate_window(window.handle, Rect{6, 1, 8, 3});
  // The two invalid rects merge into their bounding box: left 2, top 1, right 8, bottom 4.
  EXPECT_EQ(window_update_rect(window.handle), (Rect{2, 1, 8, 4}));
  Message m;
  ASSERT_TRUE(peek_message(m, {}, true));
  dispatch_message(m);
  // Paint comes again because dispatching it did not validate the window.
  ASSERT_TRUE(peek_message(m, {}, true));
  EXPECT_EQ(m.id, msg::paint);
  validate_window(window.handle);
  EXPECT_FALSE(peek_message(m, {}, true));
}

// A stand-in display backend: events arrive from another thread.
class FakeSource : public EventSource {
 public:
  // Returns once woken or once events are pending, with or without a timeout in milliseconds.
  // woken_ is cleared so that one wake serves one wait, while pending_ stays until pump.
  void wait(std::optional<std::uint32_t> timeout) override {
    std::unique_lock lock(mutex_);
    auto ready = [&] { return woken_ || pending_ > 0; };
    if (timeout) {
      condition_.wait_for(lock, std::chrono::milliseconds(*timeout), ready);
    } else {
      condition_.wait(lock, ready);
    }
    woken_ = false;
  }
  void wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    condition_.notify_all();
  }
  // The count is taken and reset under the lock, but the posts happen outside it, so wait and
  // inject are not held up by them.
  void pump() override {
    int count;
    {
      std::lock_guard lock(mutex_);
      count = pending_;
      pending_ = 0;
    }
    // Each pending event becomes one key_down input message for target.
    for (int i = 0; i < count; ++i) post_input_message(target, msg::key_down, 65, 0);
  }
  void inject() {
    std::lock_guard lock(mutex_);
    ++pending_;
    condition_.notify_all();
  }
  WindowHandle target;

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  int pending_ = 0;
  bool woken_ = false;
};

TEST(MessageQueue, AnEventSourceWakesTheWaitAndItsEventsBecomeInput) {
  RecordingWindow window;
  FakeSource source;
  source.target = window.handle;
  // With a source set, get_message has to wait through the source and turn its events into input.
  set_event_source(&source);
  std::thread backend([&] {
    std::this_thread::sleep_for(20ms);
    source.inject();
  });
  Message m;
  // The key_down arrives only after the injected event was pumped into input.
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, msg::key_down);
  backend.join();
  // A post from another thread still wakes a thread that waits in its source.
  const ThreadId me = current_thread_id();
  std::thread poster([me] {
    std::this_thread::sleep_for(20ms);
    post_thread_message(me, private_message, 0, 0);
  });
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, private_message);
  poster.join();
  // Cleared before the local source goes out of scope, so later tests do not reach it.
  set_event_source(nullptr);
}

}  // namespace
}  // namespace cadenzo::platform
