// The program side by side with the shell tools a user would use instead,
// on generated lists of 32,000 and 1,000,000 lines (and 4,000,000 for the
// searches and the census, to show how they grow), printing one table with
// the ratio program / peer and the target each figure is held to. bench/run
// builds the program and runs this.
//
//   kyn_side_by_side --lists DIR [--program PATH] [--rounds N] [--quick]
//                    [--idle-seconds N]
//
// The lists are made in DIR unless a complete one is there from before.
// --rounds: 7 unless given; --quick: three rounds and no 4,000,000-line list.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench_lists.h"
#include "list_measurements.h"
#include "results_report.h"

namespace kyn::bench {
namespace {

struct ListSize {
  std::int32_t lines;
  std::int32_t departments;
  bool full;  // every measurement, not only the searches and the census
  bool in_quick_run;
};

// The largest list keeps the departments' size of the 1,000,000-line one.
constexpr ListSize kListSizes[] = {
    {32'000, 104, true, true},
    {1'000'000, 2'000, true, true},
    {4'000'000, 8'000, false, false},
};

constexpr int kQuickRounds = 3;

struct Options {
  RunSettings settings;
  std::filesystem::path lists;
  bool quick = false;
};

int positive_number(std::string_view option, const char* text) {
  const int value = text ? std::atoi(text) : 0;
  if (value <= 0) throw std::invalid_argument(std::string(option) + " needs a positive number");
  return value;
}

Options options_of(int argc, char** argv) {
  Options options;
  options.settings.program = KYN_LIST_BINARY;
  bool rounds_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option == "--quick") {
      options.quick = true;
      continue;
    }
    if (value == nullptr)
      throw std::invalid_argument("unknown option or missing value: " + std::string(option));
    ++i;
    if (option == "--lists") {
      options.lists = value;
    } else if (option == "--program") {
      options.settings.program = value;
    } else if (option == "--rounds") {
      options.settings.rounds = positive_number(option, value);
      rounds_given = true;
    } else if (option == "--idle-seconds") {
      options.settings.idle_seconds = positive_number(option, value);
    } else {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
  }
  if (options.lists.empty()) throw std::invalid_argument("--lists DIR is needed");
  if (options.quick && !rounds_given) options.settings.rounds = kQuickRounds;
  options.settings.program = std::filesystem::absolute(options.settings.program);
  return options;
}

int run(const Options& options) {
  std::printf("program: %s\n", options.settings.program.c_str());
  std::fflush(stdout);
  std::vector<ListResults> results;
  for (const ListSize& size : kListSizes) {
    if (options.quick && !size.in_quick_run) continue;
    std::fprintf(stderr, "making the list of %s lines (unless it is there)\n",
                 grouped(size.lines).c_str());
    const BenchList list = prepared_list(options.lists, size.lines, size.departments);
    results.push_back(measure_list(list, options.settings, size.full, options.lists));
  }
  print_report(results, options.settings, stdout);
  return 0;
}

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  try {
    return kyn::bench::run(kyn::bench::options_of(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kyn_side_by_side: %s\n", error.what());
    return 1;
  }
}
