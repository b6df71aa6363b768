#include "list_measurements.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "department_list.h"
#include "list_facts.h"
#include "output_checks.h"
#include "peer_command.h"
#include "process_usage.h"
#include "program_session.h"
#include "shared_list.h"
#include "text/ascii_case.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

// A typo after the domain every address of the generated lists ends in.
constexpr const char* kTypoAfterTheDomain = "kyn.examplex";
// The list whose addresses all begin the same is made at this size only.
constexpr std::int32_t kSameStartListLines = 1'000'000;

// dd turns each line into an 80-byte record, dropping the line end and padding with blanks. It
// knows only "\n" as a line end, so tr must remove the "\r" first or it would land in the record.
constexpr const char* kConversionPeer = "tr -d '\\r' < E-MAIL.KYN | dd conv=block cbs=80 obs=64K";
// grep -o puts each match, such as "@hist.", on a line of its own; lower case before the sort lets
// "@HIST." and "@hist." fall into one count.
constexpr const char* kCensusPeer = "grep -o '@[^.]*\\.' E-MAIL.KYN | tr A-Z a-z | sort | uniq -c";

std::string search_peer(const std::string& text) {
  return "grep -i -n -m1 -F " + shell_quoted(text) + " E-MAIL.KYN";
}

std::string extraction_peer(const std::vector<std::string>& codes) {
  // Between groups that do not touch, grep -B1 would print a "--" line; the byte comparison with
  // KYN-DEPT.LST needs the output without it.
  std::string command = "grep -F -B1 --no-group-separator";
  for (const std::string& code : codes) command += " -e @" + code + ".";
  return command + " E-MAIL.KYN";
}

// The peer's time; a peer that fails ends the run.
Seconds timed_peer(const std::string& command, const BenchList& list, const fs::path& output,
                   bool may_find_nothing = false) {
  const PeerRun run = run_peer(command, list.dir, output);
  // grep exits with 1 when no line matches, which is the right answer for a text that is nowhere;
  // 2 and above remain errors even then.
  if (run.exit_status == 0 || (may_find_nothing && run.exit_status == 1)) return run.seconds;
  throw std::runtime_error("the peer failed (status " + std::to_string(run.exit_status) +
                           "): " + command);
}

// Whatever the last round left to be written goes to the disk first: the
// program makes its files durable with fsync, which on ext4 also waits for
// other files' data waiting to be written, the peers' output among them.
void disk_at_rest() {
  ::sync();
}

// Rounds A B A B ..., each side's figure noted, progress on stderr.
void alternate(SideBySide& result, const RunSettings& settings, const BenchList& list,
               const char* what, const std::function<Seconds()>& program,
               const std::function<Seconds()>& peer) {
  // The figures are those the two callables return, so the syncs before them are not counted.
  // Alternating the sides spreads any drift of the machine over both.
  for (int round = 1; round <= settings.rounds; ++round) {
    disk_at_rest();
    result.program.add(program());
    disk_at_rest();
    result.peer.add(peer());
    std::fprintf(stderr, "  %s lines, %s, round %d of %d: program %s, peer %s\n",
                 grouped(list.lines).c_str(), what, round, settings.rounds,
                 milliseconds_text(result.program.median()).c_str(),
                 milliseconds_text(result.peer.median()).c_str());
  }
}

// An empty Difference means that the two outputs agree; otherwise it holds the text describing
// where they part.
void note_check(ListResults& results, const std::string& what, const Difference& difference) {
  results.notes.push_back(what + (difference ? ": DIFFERENT, " + *difference : ": the same"));
}

void measure_conversion(ListResults& results, const RunSettings& settings) {
  const BenchList& list = results.list;
  // The conversion works in a directory of its own because each round deletes and rebuilds
  // KYN-LIST.RND there. The hard link gives it the list's text without a copy, and an existing
  // link from an earlier run is kept.
  const fs::path dir = list.dir / "conversion";
  fs::create_directories(dir);
  if (!fs::exists(dir / "E-MAIL.KYN")) fs::create_hard_link(list.text(), dir / "E-MAIL.KYN");
  // timed_peer runs its command in the list's directory, so a copy of the list pointing at the new
  // directory makes the peer read the linked text.
  BenchList in_dir = list;
  in_dir.dir = dir;
  const fs::path peer_output = dir / "peer.rnd";
  alternate(
      results.conversion, settings, list, "conversion",
      [&] {
        // The old result goes before each round, so that the files compared below were made by the
        // last one. The second sync settles the deletion before the clock starts.
        fs::remove(dir / "KYN-LIST.RND");
        disk_at_rest();
        return conversion_round(settings.program, dir);
      },
      [&] {
        fs::remove(peer_output);
        disk_at_rest();
        return timed_peer(kConversionPeer, in_dir, peer_output);
      });
  note_check(results, "conversion: KYN-LIST.RND against the output of tr | dd",
             same_bytes(dir / "KYN-LIST.RND", peer_output));
  // Agreement with tr and dd alone could hide an error common to both sides; the generator's
  // records are a third, independent source.
  note_check(results, "conversion: KYN-LIST.RND against the generator's record file",
             same_bytes(dir / "KYN-LIST.RND", list.records()));
}

void measure_census(ListResults& results, ProgramSession& program, const RunSettings& settings) {
  const BenchList& list = results.list;
  const fs::path peer_output = list.peer_output("peer-census.out");
  alternate(
      results.census, settings, list, "census",
      [&] {
        // The time is already taken when the peak memory is read and the census is left, so
        // neither adds to the figure. Leaving it lets the next round ask for the census again.
        const Seconds seconds = program.census_to_view();
        // The census is the first work of this run of the program.
        if (results.census_peak_kib == 0) results.census_peak_kib = peak_memory_kib(program.pid());
        program.leave_census();
        return seconds;
      },
      [&] { return timed_peer(kCensusPeer, list, peer_output); });
  note_check(results, "census: KYN-DEPT.@ against the counts of grep -o | tr | sort | uniq -c",
             same_census(list.dir / "KYN-DEPT.@", peer_output));
}

void measure_extraction(ListResults& results, ProgramSession& program, const ListFacts& facts,
                        const RunSettings& settings) {
  const BenchList& list = results.list;
  // Three sizes of department in one extraction; the peer gets the same codes, each as its own -e
  // pattern.
  const std::vector<std::string> codes = {facts.largest.code, facts.middle.code,
                                          facts.smallest.code};
  const fs::path peer_output = list.peer_output("peer-extraction.out");
  alternate(
      results.extraction, settings, list, "extraction",
      [&] { return program.extraction_to_view(codes); },
      [&] { return timed_peer(extraction_peer(codes), list, peer_output); });
  note_check(results,
             "extraction of " + facts.largest.code + " (" + grouped(facts.largest.addresses) +
                 " addresses), " + facts.middle.code + " (" + grouped(facts.middle.addresses) +
                 "), " + facts.smallest.code + " (" + grouped(facts.smallest.addresses) +
                 "): KYN-DEPT.LST against the output of grep -F -B1",
             same_bytes(list.dir / "KYN-DEPT.LST", peer_output));
}

void measure_search(SideBySide& result, ListResults& results, ProgramSession& program,
                    const RunSettings& settings, const char* what, const std::string& text,
                    int found_at) {
  const BenchList& list = results.list;
  const fs::path peer_output = list.peer_output("peer-search.out");
  // A found_at of 0 stands for a text that is nowhere, and only then may grep exit with 1.
  alternate(
      result, settings, list, what, [&] { return program.search_from_first_page(text, found_at); },
      [&] { return timed_peer(search_peer(text), list, peer_output, found_at == 0); });
  const int grep_line = first_numbered_line(peer_output);
  results.notes.push_back(std::string(what) + " \"" + text + "\": the program's page ends at " +
                          (found_at ? "line " + std::to_string(found_at) : "none") +
                          ", grep -n -m1 prints " +
                          (grep_line ? "line " + std::to_string(grep_line) : "none") +
                          (grep_line == found_at ? " (the same)" : " (DIFFERENT)"));
}

ListResults::Idle idle_cost(ProgramSession& program, int seconds) {
  // CPU time and output size are read before and after, and only their growth counts, so earlier
  // work of the session stays out.
  const double before = cpu_seconds(program.pid());
  const std::size_t bytes_before = program.terminal().raw_output().size();
  const auto start = std::chrono::steady_clock::now();
  keep_reading(program.terminal(), std::chrono::seconds(seconds));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const auto bytes = static_cast<double>(program.terminal().raw_output().size() - bytes_before);
  // Divided by the time that really passed, not by the seconds asked for: 0.05 s of CPU over 10 s
  // gives a share of 0.005, half a percent of a core.
  return {(cpu_seconds(program.pid()) - before) / elapsed.count(), bytes / elapsed.count()};
}

// The commands for scripts on the same list and codes, in a directory of
// their own: their files must be the screens' own, byte for byte.
void check_batch_commands(ListResults& results, const ListFacts& facts,
                          const RunSettings& settings) {
  const BenchList& list = results.list;
  // In the list's own directory the commands would overwrite the very files of the screens they
  // are compared with.
  const fs::path dir = list.dir / "batch";
  fs::create_directories(dir);
  if (!fs::exists(dir / "KYN-LIST.RND")) fs::create_hard_link(list.records(), dir / "KYN-LIST.RND");
  const std::string program = shell_quoted(settings.program.string());
  const std::string in_dir = "cd " + shell_quoted(dir.string()) + " && ";
  const std::string codes =
      facts.largest.code + " " + facts.middle.code + " " + facts.smallest.code;
  // A failing command is noted and the run goes on; the comparisons after it still add their own
  // notes.
  if (std::system((in_dir + program + " --census >/dev/null 2>&1").c_str()) != 0)
    results.notes.push_back("kyn-list --census: FAILED");
  for (const char* name : {"KYN-DEPT.@", "KYN-DEPT.ALL"})
    note_check(results, std::string("kyn-list --census: ") + name + " against the screen's",
               same_bytes(dir / name, list.dir / name));
  // Without `full` the session made no extraction, so there are no files from the screen to
  // compare with.
  if (!results.full) return;
  if (std::system((in_dir + program + " --extract " + codes + " >/dev/null 2>&1").c_str()) != 0)
    results.notes.push_back("kyn-list --extract: FAILED");
  for (const char* name : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"})
    note_check(results, "kyn-list --extract " + codes + ": " + name + " against the screen's",
               same_bytes(dir / name, list.dir / name));
}

// A directory of the list's own for the commands, holding its record
// file (and no text list, which a command would look at first).
fs::path batch_dir_of(const BenchList& list) {
  const fs::path dir = list.dir / "batch";
  fs::create_directories(dir);
  if (!fs::exists(dir / "KYN-LIST.RND")) fs::create_hard_link(list.records(), dir / "KYN-LIST.RND");
  return dir;
}

// The query of mail programs for `text` beside grep -i -F for the same
// text in the text list; the program's answer, whose first line counts
// the entries found.
std::string query_rounds(SideBySide& result, const BenchList& list, const RunSettings& settings,
                         const char* what, const std::string& text) {
  const fs::path dir = batch_dir_of(list);
  const std::string quoted = shell_quoted(text);
  const std::string query = shell_quoted(settings.program.string()) + " --query " + quoted;
  const fs::path program_output = dir / "query.out";
  const fs::path peer_output = list.peer_output("peer-query.out");
  alternate(
      result, settings, list, what,
      [&] {
        const PeerRun run = run_peer(query, dir, program_output);
        // Status 1: no entry holds the text, as grep's 1 for no line.
        if (run.exit_status != 0 && run.exit_status != 1)
          throw std::runtime_error("kyn-list --query failed: " + query);
        return run.seconds;
      },
      [&] { return timed_peer("grep -i -F " + quoted + " E-MAIL.KYN", list, peer_output, true); });
  std::ifstream answer_file(program_output);
  return std::string((std::istreambuf_iterator<char>(answer_file)),
                     std::istreambuf_iterator<char>());
}

std::size_t lines_in(const fs::path& file) {
  std::ifstream in(file);
  return static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// The answer's first line against the lines grep printed, one address a
// line in these lists.
void note_entries(ListResults& results, const BenchList& list, const std::string& text,
                  const std::string& answer) {
  const std::size_t grep_lines = lines_in(list.peer_output("peer-query.out"));
  const std::string first_line = answer.substr(0, answer.find('\n'));
  const bool same = grep_lines == 0 ? first_line.starts_with("No entry holds ")
                    : grep_lines == 1
                        ? first_line.starts_with("1 entry holds ")
                        : first_line.starts_with(std::to_string(grep_lines) + " entries hold ");
  results.notes.push_back("query \"" + text + "\": \"" + first_line + "\", grep -i -F prints " +
                          grouped(static_cast<long long>(grep_lines)) + " line" +
                          (grep_lines == 1 ? "" : "s") + (same ? " (the same)" : " (DIFFERENT)"));
}

// The query for the last address of the list, in capitals, which one entry
// holds; and for a typo after the domain every address shares, which none
// holds though every address holds all of it but its last letter.
void measure_queries(ListResults& results, const ListFacts& facts, const RunSettings& settings) {
  const std::string answer =
      query_rounds(results.query, results.list, settings, "query", facts.last_address_in_capitals);
  const bool found =
      answer.starts_with("1 entry holds ") &&
      answer.find(fold_ascii_case(facts.last_address_in_capitals)) != std::string::npos;
  results.notes.push_back("query \"" + facts.last_address_in_capitals + "\": " +
                          (found ? "one entry, the last address" : "DIFFERENT: " + answer));
  note_entries(
      results, results.list, kTypoAfterTheDomain,
      query_rounds(results.typo_query, results.list, settings, "query, typo", kTypoAfterTheDomain));
}

// On a list of the same size whose every address begins "kim.person": the
// query for one of its last people.
void measure_same_start_query(ListResults& results, const fs::path& scratch,
                              const RunSettings& settings) {
  std::fprintf(stderr,
               "making the list of %s lines whose addresses begin the same (unless it is there)\n",
               grouped(results.list.lines).c_str());
  const BenchList list =
      prepared_same_start_list(scratch, results.list.lines, results.list.departments);
  results.same_start_text = "kim.person" + std::to_string(people_in(list.lines) - 4);
  const std::string answer = query_rounds(results.same_start_query, list, settings,
                                          "query, shared start", results.same_start_text);
  note_entries(results, list, results.same_start_text, answer);
}

void measure_in_one_run(ListResults& results, const ListFacts& facts, const RunSettings& settings) {
  // One session for all of it, and the order matters. The census comes first so that the peak
  // memory read there is its own and not that of later work. The menu's idle cost and the
  // extraction precede enter_browser; the browser's idle cost and the searches need it.
  ProgramSession program(settings.program, results.list.dir);
  measure_census(results, program, settings);
  if (results.full) {
    results.idle_menu = idle_cost(program, settings.idle_seconds);
    measure_extraction(results, program, facts, settings);
  }
  program.enter_browser();
  if (results.full) {
    results.idle_browser = idle_cost(program, settings.idle_seconds);
    results.program_bytes = program_key_bytes(program, facts);
  }
  measure_search(results.failed_search, results, program, settings, "failed search",
                 facts.text_found_nowhere, 0);
  measure_search(results.last_address_search, results, program, settings, "last-address search",
                 facts.last_address_in_capitals, facts.last_address_found_at);
}

// The start-up waits for the clock's next tick and then times one tick,
// so a start takes 55 to 110 ms as it falls within a tick: rounds started
// one right after another would fall on the same part of it each time.
// They start at spread moments instead, and three times as many, so that
// their median is that of the start-up and not of one moment of the tick.
void startup_rounds(Samples& samples, const RunSettings& settings, const fs::path& dir) {
  constexpr int kRoundsForEach = 3;
  constexpr int kTickMicros = 54925;
  std::mt19937 spread(20260102);
  for (int round = 0; round < kRoundsForEach * settings.rounds; ++round) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, kTickMicros)(spread)));
    samples.add(startup_round(settings.program, dir));
  }
}

}  // namespace

ListResults measure_list(const BenchList& list, const RunSettings& settings, bool full,
                         const fs::path& scratch) {
  ListResults results;
  results.list = list;
  results.full = full;
  const ListFacts facts = facts_of(list);
  if (full) {
    measure_conversion(results, settings);
    disk_at_rest();
    startup_rounds(results.startup, settings, list.dir);
    const SharedList shared(list.dir);
    if (!shared.unwritable())
      results.notes.push_back(
          "the list's directory could not be made unwritable: the shared "
          "start-up read it as its keeper does");
    startup_rounds(results.shared_startup, settings, shared.user_dir());
  }
  measure_in_one_run(results, facts, settings);
  check_batch_commands(results, facts, settings);
  measure_queries(results, facts, settings);
  if (full && list.lines >= kSameStartListLines)
    measure_same_start_query(results, scratch, settings);
  if (full) results.pager_bytes = pager_key_bytes(list, facts);
  return results;
}

}  // namespace kyn::bench
