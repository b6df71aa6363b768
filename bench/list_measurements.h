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
  // The query for a typo after the domain every address shares.
  SideBySide typo_query;
  // On the 1,000,000-line list only: the query for one of the last people
  // on a list of as many lines whose every address begins the same.
  SideBySide same_start_query;
  std::string same_start_text;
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

// The searches, the census and the queries on `list`; when `full`, every
// other measurement too. More lists are made under `scratch` as needed.
ListResults measure_list(const BenchList& list, const RunSettings& settings, bool full,
                         const std::filesystem::path& scratch);

}  // namespace kyn::bench
