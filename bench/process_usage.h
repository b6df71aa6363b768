// What a running process has used so far, as the kernel counts it in
// /proc: its processor time and its peak resident memory.
#pragma once

#include <sys/types.h>

namespace kyn::bench {

// User plus system time of process `pid`, in seconds.
double cpu_seconds(pid_t pid);

// The peak resident memory of process `pid` (VmHWM), in KiB; 0 when the
// kernel does not say.
long peak_memory_kib(pid_t pid);

}  // namespace kyn::bench
