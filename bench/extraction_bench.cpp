// The department extraction against grep on a list of 1,000,000 lines
// (500,000 people in 2,000 departments): the extraction of 20 codes,
// through the function the screen uses, with a console whose terminal
// shows nothing, against
//   grep -F -B1 -e @c1. ... -e @c20. E-MAIL.KYN
// on the same list as text. Rounds run A B A B; the medians and their ratio
// are printed.
//
// GNU grep (2.27 and later) stops at its first match when its output is
// /dev/null, as if -q were given, so "grep > /dev/null" times one match,
// not the scan. grep is therefore timed twice: to /dev/null as it stands,
// and writing its output to a file, which is the work the extraction does.
//
//   kyn_extraction_bench [rounds]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "department_list.h"
#include "lists/extraction.h"
#include "lists/extraction_files.h"
#include "text/cp437.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kCodes = 20;
constexpr int kDefaultRounds = 7;

std::size_t lines_in(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

int bench(int rounds) {
  EnteredScratchDir dir("kyn-extraction-bench");
  make_big_department_list_here(dir.path());

  // Twenty departments spread over the range of codes.
  std::vector<std::string> codes;
  std::vector<std::string> grep_command = {"grep", "-F", "-B1"};
  for (int i = 0; i < kCodes; ++i) {
    codes.push_back(department_code(i * (kBigListDepartments / kCodes) + 7));
    grep_command.push_back("-e");
    grep_command.push_back("@" + codes.back() + ".");
  }
  grep_command.push_back("E-MAIL.KYN");
  std::printf("codes:");
  for (const std::string& code : codes) std::printf(" %s", code.c_str());
  std::printf("\n");

  std::int32_t hits = 0;
  auto extraction = [&] { hits = extract_departments(codes); };
  auto grep_to_null = [&] { run_with_output(grep_command, "/dev/null"); };
  auto grep_to_file = [&] { run_with_output(grep_command, "grep.out"); };

  // Once each to fill the page cache, and to check the two agree.
  extraction();
  grep_to_file();
  std::vector<std::string> count_command = grep_command;
  count_command[2] = "-c";
  run_with_output(count_command, "grep.count");
  std::ifstream count_file("grep.count");
  long grep_lines = 0;
  count_file >> grep_lines;
  std::printf("hits: %d (grep -c: %ld); KYN-DEPT.LST %zu lines, grep -B1 output %zu lines\n", hits,
              grep_lines, lines_in(kExtractTextName), lines_in("grep.out"));
  if (hits != grep_lines) {
    std::printf("the extraction and grep disagree\n");
    return 1;
  }

  std::vector<double> ours, to_null, to_file;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(seconds_of(extraction));
    to_null.push_back(seconds_of(grep_to_null));
    ours.push_back(seconds_of(extraction));
    to_file.push_back(seconds_of(grep_to_file));
  }
  const double a = median(ours);
  const double b_null = median(to_null);
  const double b_file = median(to_file);
  std::printf("rounds: %d (A B A B; B alternating /dev/null and a file)\n", rounds);
  std::printf("extraction of %d codes:         %8.1f ms (median of %zu)\n", kCodes, a * 1e3,
              ours.size());
  std::printf("grep -F -B1 > file:             %8.1f ms (median of %zu)  ratio %.2f\n",
              b_file * 1e3, to_file.size(), a / b_file);
  std::printf(
      "grep -F -B1 > /dev/null:        %8.1f ms (median of %zu)  ratio %.2f"
      "  (grep stops at its first match)\n",
      b_null * 1e3, to_null.size(), a / b_null);
  std::printf("ratio = extraction / grep; below 1 is faster than grep\n");
  return 0;
}

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  return kyn::bench::bench_main("kyn_extraction_bench", argc, argv, kyn::bench::kDefaultRounds, 5,
                                kyn::bench::bench);
}
