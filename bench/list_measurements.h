// Every measurement on one list, the program and its peer alternately in
// the same run (A B A B ...): the program in a pseudo-terminal, timed from
// its key to the screen with the answer, the peer as a shell command line
// under LC_ALL=C writing its output to a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_lists.h"
#include "result_table.h"
#include "terminal_bytes.h"

namespace kyn::bench {

struct RunSettings {
  std::filesystem::path program;
  int rounds = 7;
  int idle_seconds = 10;
};

// What each side measured: one figure a round.
struct SideBySide {
  Samples program;
  Samples peer;
};

struct ListResults {
  BenchList list;
  // On every list.
  SideBySide failed_search, last_address_search, census, query;
  long census_peak_kib = 0;
  // Only where `full` was asked for.
  bool full = false;
  SideBySide conversion, extraction;
  Samples startup;
  // Start-up of a user whose settings name the list's directory, which
  // they may not write (bench/shared_list.h).
  Samples shared_startup;
  KeyBytes program_bytes, pager_bytes;
  // A screen waiting for a key: the share of a core it takes and the bytes
  // a second it writes to the terminal.
  struct Idle {
    double share = 0;
    double bytes_per_second = 0;
  };
  Idle idle_menu, idle_browser;
  // What the run noticed: the answers of both sides compared, and what was chosen.
  std::vector<std::string> notes;
};

// The searches and the census on `list`; when `full`, every other
// measurement too.
ListResults measure_list(const BenchList& list, const RunSettings& settings, bool full);

}  // namespace kyn::bench
