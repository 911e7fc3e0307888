#include "platform/system/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace cadenzo::platform {

int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails only on a machine with more processors than the set holds; all of them then.
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(CPU_COUNT(&set), 1);
}

}  // namespace cadenzo::platform
