/*
 * Tests how the instance search treats the per-process sockets in the runtime folder, and how
 * NamedMutex turns names into lock files. Forked children supply pids that no running process has,
 * and a second holder of a lock. SilentCopy supplies peers that listen but never accept or never
 * answer. All tests share runtime_folder() and ensure_private_folder, so a folder left owned by
 * another user would break the tests that follow; the root-only test therefore removes it when it
 * ends.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/system/host_folders.h"
#include "platform/window/named_mutex.h"
#include "platform/window/window.h"
#include "support/silent_copy.h"

namespace cadenzo::platform {
namespace {

// A socket file left behind by a process that has ended.
std::filesystem::path leave_stale_socket() {
  // A child that exits at once and is then reaped leaves a pid that no running process has, so a
  // socket named after it counts as stale.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  ensure_private_folder(runtime_folder());
  const auto path = runtime_folder() / ("instance-" + std::to_string(child) + ".sock");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  // bind creates the socket file, but nothing calls listen on it, so any connect to it fails, as
  // it would for a dead copy.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(fd);  // the file stays, nobody listens
  return path;
}

TEST(InstanceLink, AStaleSocketOfADeadProcessIsIgnoredAndRemoved) {
  const auto stale = leave_stale_socket();
  ASSERT_TRUE(std::filesystem::exists(stale));
  // This name has no number after the prefix, so no process can be matched to it and the search
  // must leave the file alone.
  std::ofstream(runtime_folder() / "instance-notanumber.sock") << "x";
  int visited = 0;
  enumerate_windows([&](WindowHandle) {
    ++visited;
    return true;
  });
  // No live copy exists, so the callback is never reached.
  EXPECT_EQ(visited, 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(runtime_folder() / "instance-notanumber.sock")) << "not ours to remove";
}

TEST(InstanceLink, CopiesThatNeverAnswerOrNeverAcceptHoldASearchOnlyUntilItsDeadline) {
  using testing_support::SilentCopy;
  ASSERT_TRUE(ensure_private_folder(runtime_folder()));
  // Before the copies: should the search hang, their end (their sockets closed) frees it.
  std::future<WindowSearch> searching;
  SilentCopy never_answers(runtime_folder(), SilentCopy::Kind::never_answers);
  SilentCopy never_accepts(runtime_folder(), SilentCopy::Kind::never_accepts);
  ASSERT_TRUE(never_answers.listening() && never_accepts.listening());
  searching = std::async(std::launch::async, [] {
    return enumerate_windows([](WindowHandle) { return true; },
                             std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
  });
  // The search deadline is 500 ms and this wait is 20 s, so only a search that ignores its
  // deadline reaches the failure.
  ASSERT_EQ(searching.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the search waits on a silent copy past its deadline";
  EXPECT_EQ(searching.get().silent_copies, 2) << "both live: they are silent, not gone";
}

TEST(InstanceLink, ARuntimeFolderOwnedByAnotherUserIsNotTrusted) {
  // Only root can chown the folder to a different uid, and without that the case cannot be set up.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  const auto folder = runtime_folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Once chown runs, the folder's owner no longer matches the effective user, so
  // ensure_private_folder must reject it.
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(ensure_private_folder(folder));
  NamedMutex mutex;
  // Opening a mutex must fail as well while the folder fails that check.
  EXPECT_FALSE(mutex.open(u"PelmarkClass_Cadenzo"));
  // Removed so that later tests create the folder again as their own.
  std::filesystem::remove_all(folder);
}

TEST(NamedMutex, ANameCannotLeadOutOfTheFolder) {
  NamedMutex mutex;
  // The name holds '..' and '/', which would climb out of runtime_folder() if the name were used
  // as a path.
  ASSERT_TRUE(mutex.open(u"../../etc/x"));
  ASSERT_TRUE(mutex.lock());
  bool inside = false;
  for (const auto& entry : std::filesystem::directory_iterator(runtime_folder())) {
    // In the expected name, each '.' and '/' of the mutex name has become '_' between the mutex-
    // prefix and the .lock suffix, so the lock file stays inside the folder.
    inside |= entry.path().filename().string() == "mutex-______etc_x.lock";
  }
  EXPECT_TRUE(inside);
  mutex.unlock();
}

TEST(NamedMutex, ExcludesAnotherHolderUntilReleased) {
  NamedMutex mine;
  ASSERT_TRUE(mine.open(u"Guard"));
  ASSERT_TRUE(mine.lock());
  // The child opens the same name in a separate process, so the lock must exclude other processes,
  // not only other threads.
  const pid_t child = fork();
  if (child == 0) {
    NamedMutex theirs;
    theirs.open(u"Guard");
    const auto start = std::chrono::steady_clock::now();
    theirs.lock();  // blocks until the parent lets go
    const auto waited = std::chrono::steady_clock::now() - start;
    // The exit status is 0 only if lock waited at least 100 ms. The parent holds the lock for 200
    // ms, which leaves slack for scheduling delay.
    _exit(waited >= std::chrono::milliseconds(100) ? 0 : 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  mine.unlock();
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace cadenzo::platform
