#include "platform/system/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace cadenzo::platform {

void lower_current_thread_priority() {
  // A thread id names one thread here: the other threads keep their priority. Failing
  // to lower it only costs smoothness, so the result is not checked further.
  constexpr int background_niceness = 10;
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), background_niceness);
}

}  // namespace cadenzo::platform
