// The list check against grep on a list of 1,000,000 lines (500,000 people
// in 2,000 departments, each address once, a settings file naming every
// department): the built
//   kyn-list --check
// against
//   grep -c @ E-MAIL.KYN
// on the same list, each a process of its own writing to a file. grep only
// counts the lines holding "@"; the check reads the list as the conversion
// does and remembers every address to find one again, so the ratio says
// what that costs beside the cheapest look at every line. Rounds run
// A B A B; the medians, their ratio and the check's time are printed. The
// check should read the list in well under a second.
//
//   kyn_check_bench [rounds]
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "department_list.h"

namespace kyn::bench {
namespace {

constexpr std::int32_t kListLines = 1'000'000;
constexpr std::int32_t kDepartments = 2'000;
constexpr int kDefaultRounds = 7;

// The departments' list with every address made unique by its person's
// number (the names of the generated list repeat), so that the check finds
// nothing in it but its last line, the entry of a person whose address
// would come after line 1,000,000: its time is the reading, not the
// printing.
void write_list(const char* path) {
  std::ofstream text(path, std::ios::binary | std::ios::trunc);
  std::string chunk;
  for (std::int32_t n = 1; n <= kListLines; ++n) {
    std::string line = department_list_line(n, kDepartments);
    const std::size_t at = line.find('@');
    if (at != std::string::npos) {
      std::string number = ".";
      number += std::to_string(n);
      line.insert(at, number);
    }
    chunk.append(line).append("\r\n");
    if (chunk.size() > (1 << 20)) {
      text << chunk;
      chunk.clear();
    }
  }
  text << chunk;
  if (!text) throw std::runtime_error(std::string("cannot write ") + path);
}

// Every department of the list.
void write_settings_file(const char* path) {
  std::ofstream settings(path, std::ios::binary | std::ios::trunc);
  settings << "[departments]\n";
  for (std::int32_t d = 0; d < kDepartments; ++d)
    settings << department_code(d) << " = \"Department " << d << "\"\n";
  if (!settings) throw std::runtime_error(std::string("cannot write ") + path);
}

std::size_t bytes_in(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  return static_cast<std::size_t>(file.tellg());
}

int bench(int rounds) {
  EnteredScratchDir dir("kyn-check-bench");
  std::printf("list: %d lines, %d departments, in %s\n", kListLines, kDepartments,
              dir.path().c_str());
  write_list("E-MAIL.KYN");
  write_settings_file("kyn-list.toml");
  ::sync();

  const std::vector<std::string> check_command = {KYN_LIST_BINARY, "--check"};
  const std::vector<std::string> grep_command = {"grep", "-c", "@", "E-MAIL.KYN"};
  int check_status = -1;
  auto ours = [&] { check_status = run_with_output(check_command, "check.out"); };
  auto grep = [&] { run_with_output(grep_command, "grep.out"); };

  // Once each to fill the page cache, and to see what the check finds.
  ours();
  grep();
  std::ifstream count("grep.out");
  std::string addresses;
  count >> addresses;
  std::ifstream findings("check.out");
  std::string finding;
  std::getline(findings, finding);
  std::printf("grep -c @: %s lines; kyn-list --check: status %d, %zu bytes of findings: %s\n",
              addresses.c_str(), check_status, bytes_in("check.out"), finding.c_str());
  const std::string expected = "E-MAIL.KYN:" + std::to_string(kListLines) + ": an entry line";
  if (check_status != 1 || !finding.starts_with(expected) ||
      bytes_in("check.out") != finding.size() + 1) {
    std::printf("the check should find the last line's entry and nothing else\n");
    return 1;
  }

  std::vector<double> check_times, grep_times;
  for (int round = 0; round < rounds; ++round) {
    check_times.push_back(seconds_of(ours));
    grep_times.push_back(seconds_of(grep));
  }
  const double a = median(check_times);
  const double b = median(grep_times);
  std::printf("rounds: %d (A B A B)\n", rounds);
  std::printf("kyn-list --check:  %8.1f ms (median of %zu)\n", a * 1e3, check_times.size());
  std::printf("grep -c @:         %8.1f ms (median of %zu)  ratio %.2f\n", b * 1e3,
              grep_times.size(), a / b);
  std::printf("ratio = check / grep; the check should stay well under a second\n");
  return 0;
}

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  return kyn::bench::bench_main("kyn_check_bench", argc, argv, kyn::bench::kDefaultRounds, 3,
                                kyn::bench::bench);
}
