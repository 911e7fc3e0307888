#include "platform/system/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace cadenzo::platform {
namespace {

// Only the thread that asks runs lower; the one that started it keeps its priority.
TEST(ThreadPriority, OnlyTheCallingThreadRunsLower) {
  const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  int lowered = before;
  std::thread worker([&] {
    lower_current_thread_priority();
    lowered = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  });
  worker.join();
  EXPECT_GT(lowered, before);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
}

}  // namespace
}  // namespace cadenzo::platform
