// A call cut short by a signal is made again; any other outcome, success or
// failure, comes back at once with its errno.
#include "records/retry_interrupted.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace kyn::testing {
namespace {

// One call's outcome: what it returns and the errno it leaves.
struct Outcome {
  long result;
  int error;
};

TEST(RetryInterruptedTest, calls_again_only_while_interrupted) {
  struct Case {
    const char* name;
    std::vector<Outcome> calls;  // the outcomes of the calls made, in order
    long result;
    int error;
  };
  const std::vector<Case> cases = {
      {"succeeds at once", {{7, 0}}, 7, 0},
      {"interrupted twice, then succeeds", {{-1, EINTR}, {-1, EINTR}, {0, 0}}, 0, 0},
      {"a success with EINTR left from before", {{5, EINTR}}, 5, EINTR},
      {"another error", {{-1, EIO}}, -1, EIO},
      {"interrupted, then another error", {{-1, EINTR}, {-1, ENOSPC}}, -1, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t made = 0;
    const long result = retry_interrupted([&] {
      const Outcome& outcome = c.calls.at(made++);
      errno = outcome.error;
      return outcome.result;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(made, c.calls.size());
  }
}

}  // namespace
}  // namespace kyn::testing
