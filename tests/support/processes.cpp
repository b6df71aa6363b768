/*
 * Forks a child that ends at once and waits for it, so that its number is already released when
 * the caller gets it.
 */
#include "support/processes.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kyn::testing {

pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace kyn::testing
