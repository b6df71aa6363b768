// A system call that a signal cuts short (a resized window, a stopped and
// continued program) fails with EINTR before it has done anything; it is
// made again, as often as that happens.
#pragma once

#include <cerrno>

namespace kyn {

// Calls `system_call` until it returns something other than -1 with errno
// EINTR, and returns that; errno still tells why a call that failed did.
template <typename SystemCall>
auto retry_interrupted(SystemCall&& system_call) -> decltype(system_call()) {
  for (;;) {
    const auto result = system_call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace kyn
