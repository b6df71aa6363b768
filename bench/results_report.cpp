/*
 * Turns the finished measurements of a run into the printed report and the count of marks missed.
 * Each ListResults holds one list's samples; table_of and goals_of pick figures out of them into
 * two separate ResultTables, which do the judging and the printing. Both tables read the same
 * samples, so the goals cost no further measuring. Only the size of the record file is still read
 * from disk here, for the memory limit. print_report sets the order of the sections and adds the
 * misses of both tables.
 */
#include "results_report.h"

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

#include "terminal_bytes.h"

namespace kyn::bench {
namespace {

// The lists the targets are set for; a larger one only shows the growth.
constexpr std::int32_t kLargestTargetList = 1'000'000;
// Held against the ratio of the medians, program / peer: with a peer at 400 ms the program passes
// up to 200 ms.
constexpr double kSearchAndCensusRatio = 0.5;
// The program may take as long as its peer, but no longer.
constexpr double kConversionAndExtractionRatio = 1.0;
constexpr double kStartupSeconds = 0.200;
// Here bytes are compared, not times: where less sends 1,000 bytes, the program may send 1,250.
constexpr double kBytesRatio = 1.25;
// The browser's limit, twice that of the menu below.
constexpr double kIdleShare = 0.02;
// The waiting menu is kind to a slow link and to the machine all day.
constexpr double kIdleMenuShare = 0.01;
// The limit for the menu and the browser alike. add_idle_rows spells this number out again in its
// target text, so the two have to change together.
constexpr double kIdleBytesPerSecond = 1500;
// Added to the size of the list's record file, so the limit rises with the list.
constexpr double kMemoryAllowanceMib = 32;
// A mail program waits for its query command's answer.
constexpr double kQueryRatio = 1.0;
// Applied to the median on the list of kLargestTargetList lines only, beside the ratio to grep.
constexpr double kQuerySeconds = 0.100;
// What a start-up to the main menu may take at most, the speed measurement
// included.
constexpr double kStartupGoalSeconds = 0.100;

// Gives the target back for lists up to and including 1,000,000 lines. For 4,000,000 lines it
// gives nothing, so the row shows its figures without being held to one.
std::optional<double> target_on(const ListResults& results, double target) {
  if (results.list.lines > kLargestTargetList) return std::nullopt;
  return target;
}

// Takes KiB, not bytes: 33,792 gives "33.0 MiB". Callers that hold bytes divide by 1024 first.
std::string mebibytes_text(double kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024);
  return text;
}

// Takes a fraction of one: 0.02 gives "2.00 %".
std::string share_text(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", share * 100);
  return text;
}

using Pick = const SideBySide& (*)(const ListResults&);

// Adds one row per list for a single measurement, in the order of the results. With full_only set,
// lists that had only the shorter set of measurements are passed over, since they hold no samples
// for it.
void add_timed_rows(ResultTable& table, const std::vector<ListResults>& results, const char* what,
                    Pick pick, double target, bool full_only) {
  for (const ListResults& list : results) {
    if (full_only && !list.full) continue;
    table.add_timed(what, list.list.lines, pick(list).program, pick(list).peer,
                    target_on(list, target));
  }
}

// Each figure is a single count for one key, not a set of rounds, so these rows go through
// add_counted and have no median behind them.
void add_byte_rows(ResultTable& table, const ListResults& list) {
  table.add_counted("terminal bytes: Page Down / less Space", list.list.lines,
                    list.program_bytes.page_down, list.pager_bytes.page_down, kBytesRatio);
  table.add_counted("terminal bytes: End / less G", list.list.lines, list.program_bytes.end,
                    list.pager_bytes.end, kBytesRatio);
  table.add_counted("terminal bytes: repeated search (Enter) / less n", list.list.lines,
                    list.program_bytes.repeated_search, list.pager_bytes.repeated_search,
                    kBytesRatio);
}

// Adds two rows for each place the program idles in, first CPU and then terminal bytes. Neither
// has a peer, so the minimum, peer and ratio columns stay empty and the row carries its own
// verdict. The CPU share must stay below its limit, while the byte rate may equal its own.
void add_idle_rows(ResultTable& table, const ListResults& list, int seconds) {
  const std::string over = " (" + std::to_string(seconds) + " s)";
  for (const auto& [where, idle, share_limit] :
       {std::tuple{"main menu", list.idle_menu, kIdleMenuShare},
        std::tuple{"browser", list.idle_browser, kIdleShare}}) {
    table.add_row({std::string("idle CPU, ") + where + over, list.list.lines,
                   share_text(idle.share), "", "", "", "", "< " + share_text(share_limit),
                   idle.share < share_limit});
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "%.0f B/s", idle.bytes_per_second);
    table.add_row({std::string("idle terminal bytes, ") + where + over, list.list.lines, bytes, "",
                   "", "", "", "\u2264 1,500 B/s", idle.bytes_per_second <= kIdleBytesPerSecond});
  }
}

// Holds the census's peak to the record file's size plus the allowance: a file of 64 MiB gives
// 65,536 + 32,768 = 98,304 KiB, shown as "< 96.0 MiB". The record file must still be in place when
// the report is made, as file_size throws when it is not.
void add_memory_row(ResultTable& table, const ListResults& list) {
  const double file_kib =
      static_cast<double>(std::filesystem::file_size(list.list.records())) / 1024;
  const double limit_kib = file_kib + kMemoryAllowanceMib * 1024;
  const auto peak = static_cast<double>(list.census_peak_kib);
  // The peer column shows the record file's size as a yardstick, not another program's figure. The
  // row starts without a target or verdict, which is how it stays for a list above
  // kLargestTargetList.
  TableRow row{"census peak memory (VmHWM)",
               list.list.lines,
               mebibytes_text(peak),
               "",
               "KYN-LIST.RND " + mebibytes_text(file_kib),
               "",
               "",
               "",
               std::nullopt};
  if (list.list.lines <= kLargestTargetList) {
    row.target = "< " + mebibytes_text(limit_kib);
    row.met = peak < limit_kib;
  }
  table.add_row(std::move(row));
  // There is one peak per list, so it serves as both median and minimum, and the 0 says there is
  // no peer. The figure is handed over in bytes and the formatter divides it back to KiB; the two
  // factors must stay matched.
  table.note_growth("census peak memory", list.list.lines, {peak * 1024, peak * 1024, 0},
                    [](double bytes) { return mebibytes_text(bytes / 1024); });
}

// The order of the calls is the order of the printed rows. The lambdas name a reference as their
// return type; without it each would return a copy, and would no longer convert to Pick.
ResultTable table_of(const std::vector<ListResults>& results, const RunSettings& settings) {
  ResultTable table;
  add_timed_rows(
      table, results, "conversion E-MAIL.KYN \u2192 KYN-LIST.RND / tr | dd",
      [](const ListResults& r) -> const SideBySide& { return r.conversion; },
      kConversionAndExtractionRatio, true);
  add_timed_rows(
      table, results, "search, text found nowhere / grep -i -n -m1 -F",
      [](const ListResults& r) -> const SideBySide& { return r.failed_search; },
      kSearchAndCensusRatio, false);
  add_timed_rows(
      table, results, "search, last address in capitals / grep -i -n -m1 -F",
      [](const ListResults& r) -> const SideBySide& { return r.last_address_search; },
      kSearchAndCensusRatio, false);
  add_timed_rows(
      table, results, "census to its view / grep -o | tr | sort | uniq -c",
      [](const ListResults& r) -> const SideBySide& { return r.census; }, kSearchAndCensusRatio,
      false);
  add_timed_rows(
      table, results, "extraction of 3 codes to its view / grep -F -B1",
      [](const ListResults& r) -> const SideBySide& { return r.extraction; },
      kConversionAndExtractionRatio, true);
  add_timed_rows(
      table, results, "query for mail programs / grep -i -F",
      [](const ListResults& r) -> const SideBySide& { return r.query; }, kQueryRatio, false);
  add_timed_rows(
      table, results, "query, a typo after the shared domain (kyn.examplex) / grep -i -F",
      [](const ListResults& r) -> const SideBySide& { return r.typo_query; }, kQueryRatio, false);
  for (const ListResults& list : results) {
    // This query is not measured on every list; one without samples gets no row.
    if (!list.same_start_query.program.empty())
      table.add_timed(
          "query, " + list.same_start_text + " where every address begins kim.person / grep -i -F",
          list.list.lines, list.same_start_query.program, list.same_start_query.peer, kQueryRatio);
  }
  // Matches the one list size exactly, so a run without that list has no such row.
  for (const ListResults& list : results) {
    if (list.list.lines == kLargestTargetList)
      table.add_time_alone("query for mail programs, alone", list.list.lines, list.query.program,
                           kQuerySeconds);
  }
  for (const ListResults& list : results) {
    if (list.full)
      table.add_time_alone("start-up to the main menu", list.list.lines, list.startup,
                           kStartupSeconds);
  }
  for (const ListResults& list : results) {
    if (list.full && list.list.lines == kLargestTargetList)
      table.add_time_alone("start-up to the main menu, list shared read-only", list.list.lines,
                           list.shared_startup, kStartupSeconds);
  }
  for (const ListResults& list : results) {
    if (list.full) add_byte_rows(table, list);
  }
  for (const ListResults& list : results) {
    if (list.full) add_idle_rows(table, list, settings.idle_seconds);
  }
  // Every list gets this row, also those without the full set of measurements.
  for (const ListResults& list : results) add_memory_row(table, list);
  return table;
}

// The goals set for the fixed costs and the query, each figure held to its
// peer (or its time) in this run.
ResultTable goals_of(const std::vector<ListResults>& results) {
  struct TimedGoal {
    std::int32_t lines;
    const char* what;
    const SideBySide& (*pick)(const ListResults&);
    double at_most;
  };
  // Some goals are tighter than the targets in table_of: on 1,000,000 lines the extraction has to
  // reach 0.5 instead of 1.0, and the census 0.15 instead of 0.5.
  const TimedGoal timed[] = {
      {32'000, "query for mail programs / grep -i -F",
       [](const ListResults& r) -> const SideBySide& { return r.query; }, 1.0},
      {1'000'000, "query, kim.person... where every address begins kim.person / grep -i -F",
       [](const ListResults& r) -> const SideBySide& { return r.same_start_query; }, 1.0},
      {1'000'000, "query, a typo after the shared domain (kyn.examplex) / grep -i -F",
       [](const ListResults& r) -> const SideBySide& { return r.typo_query; }, 1.0},
      {1'000'000, "extraction of 3 codes to its view / grep -F -B1",
       [](const ListResults& r) -> const SideBySide& { return r.extraction; }, 0.5},
      {32'000, "extraction of 3 codes to its view / grep -F -B1",
       [](const ListResults& r) -> const SideBySide& { return r.extraction; }, 1.0},
      {32'000, "conversion E-MAIL.KYN \u2192 KYN-LIST.RND / tr | dd",
       [](const ListResults& r) -> const SideBySide& { return r.conversion; }, 1.0},
      {1'000'000, "census to its view / grep -o | tr | sort | uniq -c",
       [](const ListResults& r) -> const SideBySide& { return r.census; }, 0.15},
  };
  ResultTable goals;
  for (const ListResults& list : results) {
    if (list.full)
      goals.add_time_alone("start-up to the main menu", list.list.lines, list.startup,
                           kStartupGoalSeconds);
  }
  for (const TimedGoal& goal : timed) {
    for (const ListResults& list : results) {
      const SideBySide& figures = goal.pick(list);
      // A goal applies to the list with exactly its number of lines. Where the run lacks that
      // list, or either side has no samples, the goal is left out and does not count as missed.
      if (list.list.lines == goal.lines && !figures.program.empty() && !figures.peer.empty())
        goals.add_timed(goal.what, list.list.lines, figures.program, figures.peer, goal.at_most);
    }
  }
  return goals;
}

// Only the number of rounds and the quiet time are filled in from the run. The rest is fixed
// wording, the "three times as many rounds" included, and has to be kept in step with the
// measuring code by hand.
void print_method(const RunSettings& settings, std::FILE* out) {
  std::fprintf(out,
               "\nMedians and minima of %d rounds, program and peer alternately (A B A B); "
               "ratio: program / peer, of the medians. The disk is synced before every round. "
               "The start-up is timed in three times as many rounds, each begun at a moment "
               "drawn from a clock tick, since it waits for the next tick.\n"
               "\n"
               "- The program: the real binary in an 80 x 25 pseudo-terminal (xterm-256color, "
               "C.UTF-8), timed from its key to the screen showing the answer; the files it "
               "writes are made durable (fsync) before it shows that they are done.\n"
               "- The peers: /bin/sh command lines under LC_ALL=C, their output written to a "
               "file in the list's directory (GNU grep stops at its first match when its output "
               "is /dev/null).\n"
               "- Conversion: from exec to the line \"...done\" (the program's start-up "
               "included, as the peer's is). Extraction: from the Enter that starts the scan, the "
               "\"y\" that takes the last code (the generated codes are not in the program's "
               "department table). Start-up: from exec to the complete main menu, the speed "
               "measurement included; shared read-only: started in a directory of its own whose "
               "kyn-list.toml names the list's directory, made unwritable meanwhile, so that its "
               "current KYN-LIST.RND is read in place as every user but its keeper reads it.\n"
               "- Terminal bytes: all output from the key until %d ms of quiet; the repeated "
               "search looks for the middle department's \"@code.\" again. less runs without "
               "options or input filter on the list converted to UTF-8.\n",
               settings.rounds, static_cast<int>(kQuietAfterKey.count()));
}

void print_growth(const ResultTable& table, const std::vector<ListResults>& results,
                  std::FILE* out) {
  std::string lists;
  for (const ListResults& list : results) {
    // The separator is left out while the text is still empty, so it stands only between lists.
    lists += (lists.empty() ? "" : ", ") + grouped(list.list.lines) + " lines in " +
             grouped(list.list.departments) + " departments";
  }
  std::fprintf(out, "\nGrowth with the list (%s):\n\n", lists.c_str());
  table.print_growth(out);
}

// Prints the notes gathered while measuring, each under its list's size; they do not enter the
// count of misses.
void print_checks(const std::vector<ListResults>& results, std::FILE* out) {
  std::fprintf(out, "\nChecks:\n\n");
  for (const ListResults& list : results) {
    for (const std::string& note : list.notes)
      std::fprintf(out, "- %s lines: %s\n", grouped(list.list.lines).c_str(), note.c_str());
  }
}

}  // namespace

// Each count is printed beneath its own table, and the sum is returned. A figure can count twice:
// a start-up median of 0.250 s misses both the 0.200 s target and the 0.100 s goal.
int print_report(const std::vector<ListResults>& results, const RunSettings& settings,
                 std::FILE* out) {
  const ResultTable table = table_of(results, settings);
  std::fprintf(out, "\n");
  table.print(out);
  print_method(settings, out);
  print_growth(table, results, out);
  print_checks(results, out);
  const int misses = table.misses();
  std::fprintf(out, "\n%d target%s missed.\n", misses, misses == 1 ? "" : "s");
  const ResultTable goals = goals_of(results);
  std::fprintf(out,
               "\nThe goals for the fixed costs and the query, each figure and its peer from "
               "the rounds above:\n\n");
  goals.print(out);
  const int goals_missed = goals.misses();
  std::fprintf(out, "\n%d goal%s missed.\n", goals_missed, goals_missed == 1 ? "" : "s");
  return misses + goals_missed;
}

}  // namespace kyn::bench
