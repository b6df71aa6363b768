// The browser's text search against grep on the same list, on a list of
// 1,000,000 lines (500,000 people in 2,000 departments) and one of 32,000
// lines (16,000 people in 104 departments). Each search is the real
// TextSearch, repeated (Enter) from the first page on a console whose
// terminal shows nothing, against
//   grep -i -n -m1 -F TEXT E-MAIL.KYN > /dev/null      (LC_ALL=C)
// on the list as text:
//   - texts no line holds: the whole list is read, twice its text's bytes
//     for the search; "nobody#" ends in a byte that is not a letter, which
//     lets grep skip fastest, and a surname is what a user would type;
//   - the list's last address typed in capitals: found at the far end.
// The letter jump that finds nothing is timed against grep -n -m1 '^['.
// Rounds run A B A B; the medians and their ratio are printed.
//
//   kyn_search_bench [rounds]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "browse/letter_jump.h"
#include "browse/text_search.h"
#include "console/console.h"
#include "console/terminal.h"
#include "department_list.h"
#include "lists/list_conversion.h"
#include "silent_console.h"
#include "text/ascii_case.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultRounds = 11;
constexpr std::int32_t kFirstPage = 23;

// The line number grep -n printed first, or 0 when it found nothing.
std::int32_t grep_line(const std::vector<std::string>& command) {
  if (run_with_output(command, "grep.out") != 0) return 0;
  std::ifstream out("grep.out");
  std::int32_t line = 0;
  out >> line;
  return line;
}

// The list's last line with an address, as the user would type it.
std::string last_address_in_capitals(std::int32_t lines, std::int32_t departments) {
  for (std::int32_t n = lines; n >= 1; --n) {
    const std::string line = department_list_line(n, departments);
    if (line.find('@') != std::string::npos)
      return ascii_upper(line.substr(line.find_first_not_of(' ')));
  }
  throw std::runtime_error("the list holds no address");
}

// One comparison: our work and grep's, A B A B, after one run of each to
// fill the page cache and to check that both find the same line.
struct Comparison {
  std::string name;
  std::function<std::int32_t()> ours;  // the record found, 0 for none
  std::vector<std::string> grep;
};

bool compare(const Comparison& c, int rounds) {
  const std::int32_t found = c.ours();
  const std::int32_t grep_found = grep_line(c.grep);
  if (found != grep_found) {
    std::printf("  %s: we found record %d, grep line %d\n", c.name.c_str(), found, grep_found);
    return false;
  }
  std::vector<double> ours, theirs;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(seconds_of([&] { c.ours(); }));
    theirs.push_back(seconds_of([&] { run_with_output(c.grep, "/dev/null"); }));
  }
  const double a = median(ours);
  const double b = median(theirs);
  std::printf("  %-44s found %7d  ours %7.2f ms  grep %7.2f ms  ratio %.2f\n", c.name.c_str(),
              found, a * 1e3, b * 1e3, a / b);
  return true;
}

bool bench_list(std::int32_t lines, std::int32_t departments, int rounds) {
  EnteredScratchDir dir("kyn-search-bench");
  make_department_list_here(lines, departments);
  std::printf("list: %d lines, %d departments; %s %jd bytes, %s %jd bytes\n", lines, departments,
              kListFileName, static_cast<std::intmax_t>(fs::file_size(kListFileName)),
              kTextListName, static_cast<std::intmax_t>(fs::file_size(kTextListName)));

  // The pause after a failed search costs nothing on the quiet console's
  // clock, which stands still.
  SilentConsole quiet;
  Console& console = quiet.console();
  ListFile list;
  list.open();
  // A repeated search from the first page: the record found, 0 for none.
  auto search = [&](const std::string& text) {
    return [&, text]() -> std::int32_t {
      const std::int32_t bottom_record =
          TextSearch(console, list, 1.0).run(SearchMode::kRepeat, {text, kFirstPage}).bottom_record;
      return bottom_record == kFirstPage ? 0 : bottom_record;
    };
  };
  auto grep = [](const std::string& text) {
    return std::vector<std::string>{"grep", "-i", "-n", "-m1", "-F", text, kTextListName};
  };
  const std::string address = last_address_in_capitals(lines, departments);
  const std::vector<Comparison> comparisons = {
      {"\"nobody#\" (nowhere)", search("nobody#"), grep("nobody#")},
      {"\"Johansson\" (nowhere)", search("Johansson"), grep("Johansson")},
      {"\"" + address + "\"", search(address), grep(address)},
      {"letter jump to \"[\" (nowhere)",
       [&] { return find_jump_record(list, kFirstPage, '['); },
       {"grep", "-n", "-m1", "^\\[", kTextListName}},
  };
  bool agreed = true;
  for (const Comparison& c : comparisons) agreed = compare(c, rounds) && agreed;
  return agreed;
}

int bench(int rounds) {
  std::printf("rounds: %d, A B A B, medians; ratio = ours / grep, at most 0.5 is the aim\n",
              rounds);
  const bool big = bench_list(1'000'000, 2'000, rounds);
  const bool small = bench_list(32'000, 104, rounds);
  if (big && small) return 0;
  std::printf("the search and grep disagree\n");
  return 1;
}

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  return kyn::bench::bench_main("kyn_search_bench", argc, argv, kyn::bench::kDefaultRounds, 7,
                                kyn::bench::bench);
}
