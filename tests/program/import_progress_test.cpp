// The import's line of how far it is: nothing in its first second or off
// a terminal, then one line written over at most ten times a second, and
// taken away again.
#include "import_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kyn {
namespace {

using namespace std::chrono_literals;

std::string written(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ImportProgress, one_line_written_over_after_a_second_on_a_terminal_alone) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "a terminal" : "a pipe");
    std::FILE* out = std::tmpfile();
    TerminalProgress::Clock::time_point now{};
    TerminalProgress progress(out, terminal, [&] { return now; });
    now += 900ms;
    progress.read_so_far(900, 1);  // within its first second
    now += 200ms;
    progress.read_so_far(1100, 2);
    now += 50ms;
    progress.read_so_far(1150, 2);  // within a tenth of a second of the last
    now += 2s;
    progress.read_so_far(1234567, 0);
    progress.clear();
    progress.clear();
    EXPECT_EQ(written(out), terminal ? "\rkyn-list: 1,100 entries read, 2 pages, 1 s\x1b[K"
                                       "\rkyn-list: 1,234,567 entries read, 3 s\x1b[K"
                                       "\r\x1b[K"
                                     : "");
    std::fclose(out);
  }
}

}  // namespace
}  // namespace kyn
