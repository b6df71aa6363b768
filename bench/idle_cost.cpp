// What the program costs while it waits for a key: the built kyn-list runs
// in a pseudo-terminal on a generated list, first on the main menu, then in
// the browser; for each screen this prints the share of one core it used
// and how often it updated the terminal. The waiting menu should stay
// under 1% of a core and 1,500 bytes a second (a tick's changes at a time),
// the browser under 2%.
//
//   kyn_idle_cost [path/to/kyn-list] [seconds per screen]
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "e2e/pty_child.h"
#include "make_list.h"
#include "process_usage.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Usage {
  double cpu_share = 0;  // of one core
  double updates_per_second = 0;
  double bytes_per_second = 0;
};

// Reads what the program writes for `duration`. Curses sends one screen
// update in several pieces (it flushes at every cursor jump), so output
// that follows the previous piece within a few milliseconds belongs to the
// same update; each update counts as one write to the terminal.
void drain(kyn::e2e::PtyChild& program, std::chrono::milliseconds duration, long long* updates,
           long long* bytes) {
  constexpr auto kSameUpdate = std::chrono::milliseconds(3);
  const auto end = Clock::now() + duration;
  auto last_output = Clock::time_point{};
  std::string output;
  while (Clock::now() < end && !program.closed()) {
    output.clear();
    if (!program.read_output(std::chrono::milliseconds(1), output)) continue;
    const auto now = Clock::now();
    if (updates && now - last_output >= kSameUpdate) ++*updates;
    last_output = now;
    if (bytes) *bytes += static_cast<long long>(output.size());
  }
}

Usage measure(kyn::e2e::PtyChild& program, int seconds) {
  long long updates = 0, bytes = 0;
  const double cpu_before = kyn::bench::cpu_seconds(program.pid());
  const auto start = Clock::now();
  drain(program, std::chrono::seconds(seconds), &updates, &bytes);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return {(kyn::bench::cpu_seconds(program.pid()) - cpu_before) / elapsed, updates / elapsed,
          bytes / elapsed};
}

void report(const char* screen, const Usage& usage) {
  std::printf("%-12s %6.2f%% of a core  %6.1f updates/s  %8.0f bytes/s%s\n", screen,
              usage.cpu_share * 100, usage.updates_per_second, usage.bytes_per_second,
              usage.cpu_share > 0.02 || usage.updates_per_second > 65 ? "  OVER" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path kyn_list =
      std::filesystem::absolute(argc > 1 ? argv[1] : KYN_LIST_BINARY);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;

  const kyn::bench::EnteredScratchDir dir("kyn-idle");
  kyn::bench::make_list_file(dir.path() / "KYN-LIST.RND", 10'000);

  {
    kyn::e2e::PtyChild program(kyn_list, dir.path(), kyn::e2e::SessionOptions{}, {});
    drain(program, std::chrono::seconds(3), nullptr, nullptr);  // start-up and speed measurement
    report("main menu", measure(program, seconds));
    program.type("1");
    drain(program, std::chrono::seconds(1), nullptr, nullptr);
    report("browser", measure(program, seconds));
    program.send_signal(SIGTERM);
    drain(program, std::chrono::milliseconds(500), nullptr, nullptr);
    program.reap(true);
  }
  return 0;
}
