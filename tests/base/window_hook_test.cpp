/*
 * Tests WindowHook, which puts hooks in front of a window's own procedure. The hook attached last
 * sees a message first. A hook that clears pass_on keeps the message from the window but not from
 * the other hooks. Detaching the last hook or destroying the window puts the saved procedure back.
 * The hooks and the window log user and destroy messages to journal so the order of calls can be
 * compared.
 */
#include "base/window_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo {
namespace {

using platform::MessageResult;
using platform::WindowHandle;
namespace msg = platform::msg;

// Shared by every hook and the window's procedure; SetUp clears it before each test.
std::vector<std::string> journal;

class NamedHook : public WindowHook {
 public:
  explicit NamedHook(std::string name, bool consume = false, MessageResult result = 0)
      : name_(std::move(name)), consume_(consume), result_(result) {}
  MessageResult on_message(std::uint32_t message, platform::WParam, platform::LParam, bool& pass_on) override {
    if (message == msg::user || message == msg::destroy || message == msg::nc_destroy) {
      journal.push_back(name_ + ":" + std::to_string(message));
    }
    // A consuming hook only clears pass_on; its result is returned either way.
    if (consume_) pass_on = false;
    return result_;
  }

 private:
  std::string name_;
  bool consume_;
  MessageResult result_;
};

class WindowHookTest : public testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    platform::register_window_class({u"Hooked", 0, platform::default_window_procedure});
    window_ = platform::create_window({u"Hooked", u"", platform::window_style::popup, {}, {}});
    platform::set_window_procedure(
        window_, [](WindowHandle w, std::uint32_t m, platform::WParam wp, platform::LParam lp) -> MessageResult {
          if (m == msg::user || m == msg::destroy || m == msg::nc_destroy)
            journal.push_back("own:" + std::to_string(m));
          // The window answers the user message with 1, which marks a reply that reached the
          // window itself.
          if (m == msg::user) return 1;
          return platform::default_window_procedure(w, m, wp, lp);
        });
  }
  void TearDown() override {
    if (platform::is_window(window_)) platform::destroy_window(window_);
  }
  MessageResult send() { return platform::send_message(window_, msg::user, 0, 0); }
  WindowHandle window_;
};

const std::string user = std::to_string(msg::user);

TEST_F(WindowHookTest, BothHooksSeeEveryMessageLaterFirstThenTheWindow) {
  NamedHook first("first"), second("second");
  WindowHook::attach(first, window_);
  WindowHook::attach(second, window_);
  EXPECT_EQ(send(), 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"second:" + user, "first:" + user, "own:" + user}));
}

TEST_F(WindowHookTest, AConsumingHookStopsTheWindowButNotTheOtherHooks) {
  NamedHook early("early", true, 10), late("late", true, 20), watcher("watcher");
  WindowHook::attach(early, window_);
  WindowHook::attach(late, window_);
  WindowHook::attach(watcher, window_);
  // watcher does not consume yet still runs, and because late and early consume, no own entry
  // appears.
  EXPECT_EQ(send(), 10) << "the earliest attached consumer is called last and wins";
  EXPECT_EQ(journal, (std::vector<std::string>{"watcher:" + user, "late:" + user, "early:" + user}));
}

TEST_F(WindowHookTest, DetachingTheOnlyHookRestoresTheProcedureAtOnce) {
  NamedHook only("only", true, 5);
  WindowHook::attach(only, window_);
  EXPECT_EQ(send(), 5);
  WindowHook::detach(only);
  EXPECT_FALSE(only.window());
  EXPECT_EQ(send(), 1);
  // With no hook left, no saved procedure is kept for the window.
  EXPECT_FALSE(saved_window_procedure(window_));
}

TEST_F(WindowHookTest, DestroyingTheWindowDetachesAllAndTheSavedProcedureSeesTheEnd) {
  NamedHook a("a"), b("b");
  WindowHook::attach(a, window_);
  WindowHook::attach(b, window_);
  platform::destroy_window(window_);
  const std::string destroy = std::to_string(msg::destroy), last = std::to_string(msg::nc_destroy);
  // The hooks see destroy before the window does; only the window's procedure sees nc_destroy,
  // because the hooks are detached by then.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:" + destroy, "a:" + destroy, "own:" + destroy, "own:" + last}));
  EXPECT_FALSE(a.window());
  EXPECT_FALSE(b.window());
}

TEST_F(WindowHookTest, AHookDestroyedInsideTheDispatchIsNotCalled) {
  auto doomed = std::make_unique<NamedHook>("doomed");
  class Killer : public WindowHook {
   public:
    explicit Killer(std::unique_ptr<NamedHook>& victim) : victim_(victim) {}
    MessageResult on_message(std::uint32_t, platform::WParam, platform::LParam, bool&) override {
      // Destroys the other hook while the dispatch is under way; killer was attached later and so
      // runs first.
      victim_.reset();
      return 0;
    }
    std::unique_ptr<NamedHook>& victim_;
  } killer(doomed);
  WindowHook::attach(*doomed, window_);
  WindowHook::attach(killer, window_);
  EXPECT_EQ(send(), 1);
  // Only the window's own entry: the destroyed hook is skipped, and killer, which does not clear
  // pass_on, lets the message through.
  EXPECT_EQ(journal, std::vector<std::string>{"own:" + user});
}

TEST_F(WindowHookTest, AStaleDispatcherAnswersZero) {
  NamedHook hook("h");
  WindowHook::attach(hook, window_);
  // Keeps the procedure installed while the hook is attached, so it can be called after the
  // detach.
  const platform::WindowProcedure dispatcher = platform::window_procedure(window_);
  WindowHook::detach(hook);
  // Called after the detach, it reaches neither the hook nor the window's own procedure and
  // answers 0.
  EXPECT_EQ(dispatcher(window_, msg::user, 0, 0), 0);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace cadenzo
