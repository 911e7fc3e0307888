#pragma once
// How many processors work may be spread over.
namespace cadenzo::platform {

// The processors the calling thread may run on: a CPU affinity (taskset, a container's
// cpuset) counts, not only what the machine has. At least 1.
int usable_processors();

}  // namespace cadenzo::platform
