#include "platform/system/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

namespace cadenzo::platform {
namespace {

// Runs `count` on a thread of its own that may use only the first `allowed` processors
// of this process, and puts the thread's affinity back before it ends.
int counted_with(int allowed, const cpu_set_t& own) {
  int counted = 0;
  std::thread worker([&] {
    cpu_set_t restricted;
    CPU_ZERO(&restricted);
    int left = allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && left > 0; ++cpu) {
      if (CPU_ISSET(cpu, &own)) {
        CPU_SET(cpu, &restricted);
        --left;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof restricted, &restricted), 0);
    counted = usable_processors();
    ASSERT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
  });
  worker.join();
  return counted;
}

// As taskset does it: the processors the thread may use count, not those the machine has.
TEST(UsableProcessors, FollowTheAffinity) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  const int available = CPU_COUNT(&own);
  EXPECT_EQ(usable_processors(), available);
  EXPECT_EQ(counted_with(1, own), 1);
  if (available >= 2) {
    EXPECT_EQ(counted_with(2, own), 2);
  }
  // The test's own thread kept its affinity.
  cpu_set_t after;
  CPU_ZERO(&after);
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &own));
}

}  // namespace
}  // namespace cadenzo::platform
