#include "list_measurements.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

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

constexpr const char* kConversionPeer = "tr -d '\\r' < E-MAIL.KYN | dd conv=block cbs=80 obs=64K";
constexpr const char* kCensusPeer = "grep -o '@[^.]*\\.' E-MAIL.KYN | tr A-Z a-z | sort | uniq -c";

std::string search_peer(const std::string& text) {
  return "grep -i -n -m1 -F " + shell_quoted(text) + " E-MAIL.KYN";
}

std::string extraction_peer(const std::vector<std::string>& codes) {
  std::string command = "grep -F -B1 --no-group-separator";
  for (const std::string& code : codes) command += " -e @" + code + ".";
  return command + " E-MAIL.KYN";
}

// The peer's time; a peer that fails ends the run.
Seconds timed_peer(const std::string& command, const BenchList& list, const fs::path& output,
                   bool may_find_nothing = false) {
  const PeerRun run = run_peer(command, list.dir, output);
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

void note_check(ListResults& results, const std::string& what, const Difference& difference) {
  results.notes.push_back(what + (difference ? ": DIFFERENT, " + *difference : ": the same"));
}

void measure_conversion(ListResults& results, const RunSettings& settings) {
  const BenchList& list = results.list;
  const fs::path dir = list.dir / "conversion";
  fs::create_directories(dir);
  if (!fs::exists(dir / "E-MAIL.KYN")) fs::create_hard_link(list.text(), dir / "E-MAIL.KYN");
  BenchList in_dir = list;
  in_dir.dir = dir;
  const fs::path peer_output = dir / "peer.rnd";
  alternate(
      results.conversion, settings, list, "conversion",
      [&] {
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
  note_check(results, "conversion: KYN-LIST.RND against the generator's record file",
             same_bytes(dir / "KYN-LIST.RND", list.records()));
}

void measure_census(ListResults& results, ProgramSession& program, const RunSettings& settings) {
  const BenchList& list = results.list;
  const fs::path peer_output = list.peer_output("peer-census.out");
  alternate(
      results.census, settings, list, "census",
      [&] {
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
  const double before = cpu_seconds(program.pid());
  const std::size_t bytes_before = program.terminal().raw_output().size();
  const auto start = std::chrono::steady_clock::now();
  keep_reading(program.terminal(), std::chrono::seconds(seconds));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const auto bytes = static_cast<double>(program.terminal().raw_output().size() - bytes_before);
  return {(cpu_seconds(program.pid()) - before) / elapsed.count(), bytes / elapsed.count()};
}

// The commands for scripts on the same list and codes, in a directory of
// their own: their files must be the screens' own, byte for byte.
void check_batch_commands(ListResults& results, const ListFacts& facts,
                          const RunSettings& settings) {
  const BenchList& list = results.list;
  const fs::path dir = list.dir / "batch";
  fs::create_directories(dir);
  if (!fs::exists(dir / "KYN-LIST.RND")) fs::create_hard_link(list.records(), dir / "KYN-LIST.RND");
  const std::string program = shell_quoted(settings.program.string());
  const std::string in_dir = "cd " + shell_quoted(dir.string()) + " && ";
  const std::string codes =
      facts.largest.code + " " + facts.middle.code + " " + facts.smallest.code;
  if (std::system((in_dir + program + " --census >/dev/null 2>&1").c_str()) != 0)
    results.notes.push_back("kyn-list --census: FAILED");
  for (const char* name : {"KYN-DEPT.@", "KYN-DEPT.ALL"})
    note_check(results, std::string("kyn-list --census: ") + name + " against the screen's",
               same_bytes(dir / name, list.dir / name));
  if (!results.full) return;
  if (std::system((in_dir + program + " --extract " + codes + " >/dev/null 2>&1").c_str()) != 0)
    results.notes.push_back("kyn-list --extract: FAILED");
  for (const char* name : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"})
    note_check(results, "kyn-list --extract " + codes + ": " + name + " against the screen's",
               same_bytes(dir / name, list.dir / name));
}

// The query of mail programs beside grep -i -F for the same text: the last
// address of the list, in capitals, which one entry holds.
void measure_query(ListResults& results, const ListFacts& facts, const RunSettings& settings) {
  const BenchList& list = results.list;
  const fs::path dir = list.dir / "batch";
  fs::create_directories(dir);
  if (!fs::exists(dir / "KYN-LIST.RND")) fs::create_hard_link(list.records(), dir / "KYN-LIST.RND");
  const std::string text = shell_quoted(facts.last_address_in_capitals);
  const std::string query = shell_quoted(settings.program.string()) + " --query " + text;
  const fs::path program_output = dir / "query.out";
  const fs::path peer_output = list.peer_output("peer-query.out");
  alternate(
      results.query, settings, list, "query",
      [&] {
        const PeerRun run = run_peer(query, dir, program_output);
        if (run.exit_status != 0) throw std::runtime_error("kyn-list --query failed: " + query);
        return run.seconds;
      },
      [&] { return timed_peer("grep -i -F " + text + " E-MAIL.KYN", list, peer_output); });
  std::ifstream answer_file(program_output);
  const std::string answer((std::istreambuf_iterator<char>(answer_file)),
                           std::istreambuf_iterator<char>());
  const bool found =
      answer.starts_with("1 entry holds ") &&
      answer.find(fold_ascii_case(facts.last_address_in_capitals)) != std::string::npos;
  results.notes.push_back("query \"" + facts.last_address_in_capitals + "\": " +
                          (found ? "one entry, the last address" : "DIFFERENT: " + answer));
}

void measure_in_one_run(ListResults& results, const ListFacts& facts, const RunSettings& settings) {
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

}  // namespace

ListResults measure_list(const BenchList& list, const RunSettings& settings, bool full) {
  ListResults results;
  results.list = list;
  results.full = full;
  const ListFacts facts = facts_of(list);
  if (full) {
    measure_conversion(results, settings);
    disk_at_rest();
    for (int round = 0; round < settings.rounds; ++round)
      results.startup.add(startup_round(settings.program, list.dir));
    const SharedList shared(list.dir);
    if (!shared.unwritable())
      results.notes.push_back(
          "the list's directory could not be made unwritable: the shared "
          "start-up read it as its keeper does");
    for (int round = 0; round < settings.rounds; ++round)
      results.shared_startup.add(startup_round(settings.program, shared.user_dir()));
  }
  measure_in_one_run(results, facts, settings);
  check_batch_commands(results, facts, settings);
  measure_query(results, facts, settings);
  if (full) results.pager_bytes = pager_key_bytes(list, facts);
  return results;
}

}  // namespace kyn::bench
