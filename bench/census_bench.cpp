// The department census against the shell pipeline a user would type for
// the same figures,
//   grep -o '@[^.]*\.' E-MAIL.KYN | tr A-Z a-z | sort | uniq -c
// on a list of 1,000,000 lines (500,000 people in 2,000 departments). Our
// side is the counting, the sort and the census file, written out; the
// screen's progress lines are not part of it. Rounds run A B A B; the
// medians and their ratio are printed, then the peak memory of our side
// run alone in a child process.
//
// The pipeline runs in the environment this program was given, so its
// locale (sort's collation, grep's idea of a character) is the user's;
// the locale in force is printed.
//
//   kyn_census_bench [rounds]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "department_list.h"
#include "lists/census_count.h"
#include "records/record_file.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultRounds = 7;
constexpr const char* kPipeline = "grep -o '@[^.]*\\.' E-MAIL.KYN | tr A-Z a-z | sort | uniq -c";

// Runs the shell pipeline `command`, in the locale this program was
// given, with its output going to `output`.
void run_shell(const char* command, const char* output) {
  if (run_with_output({"/bin/sh", "-c", command}, output, PeerLocale::kInherited) != 0)
    throw std::runtime_error(std::string("the pipeline failed: ") + command);
}

CensusTable our_census() {
  const RecordFile list("KYN-LIST.RND");
  QuietCensusProgress progress;
  CensusTable table = count_departments(list, progress);
  sort_departments(table, progress);
  const std::string bytes = census_file_bytes(table);
  std::ofstream file("KYN-DEPT.@", std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) throw std::runtime_error("cannot write KYN-DEPT.@");
  return table;
}

// The counts of the pipeline's "  N @code." lines, by code.
std::map<std::string, long> pipeline_counts(const fs::path& path) {
  std::map<std::string, long> counts;
  std::ifstream file(path);
  long count = 0;
  std::string word;
  while (file >> count >> word) counts[word.substr(1, word.size() - 2)] += count;
  return counts;
}

// Whether our table agrees with the pipeline's counts, and each name ends
// with the department its code stands for; prints the first difference.
// (The name is what follows the first comma of the line above the first
// address, so it may begin with part of a person's name.)
bool agrees(const CensusTable& table, const std::map<std::string, long>& expected) {
  std::map<std::string, long> ours;
  std::map<std::string, std::int32_t> number_of_code;
  for (std::int32_t d = 0; d < kBigListDepartments; ++d) number_of_code[department_code(d)] = d;
  for (const CensusDepartment& department : table.departments) {
    const std::string code = department.field.substr(0, department.field.find(" - "));
    ours[code] += department.count;
    const std::string shown = std::string(record_text(department.field));
    std::string name = "Department ";
    name += std::to_string(number_of_code[code]);
    if (!shown.ends_with(name)) {
      std::printf("  department %s is named [%s]\n", code.c_str(), shown.c_str());
      return false;
    }
  }
  if (ours != expected) {
    std::printf("  %zu codes counted here, %zu by the pipeline\n", ours.size(), expected.size());
    return false;
  }
  return true;
}

// A child forked while this process is still small, which runs our
// census once when asked to and exits, so its peak resident memory is the
// census's own and not the list generator's. Without the request it exits
// without running.
class CensusChild {
 public:
  CensusChild() {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
      ::close(ends[1]);
      char go = 0;
      if (::read(ends[0], &go, 1) == 1) our_census();
      ::_exit(0);
    }
    ::close(ends[0]);
    request_ = ends[1];
  }
  ~CensusChild() {
    if (pid_ > 0) wait_for_exit();
  }
  CensusChild(const CensusChild&) = delete;
  CensusChild& operator=(const CensusChild&) = delete;

  // The child's peak resident memory in KiB.
  long run_census() {
    const char go = 1;
    if (::write(request_, &go, 1) != 1) throw std::runtime_error("cannot start the child");
    return wait_for_exit();
  }

 private:
  long wait_for_exit() {
    ::close(request_);
    int status = 0;
    rusage usage{};
    while (::wait4(pid_, &status, 0, &usage) < 0) {
    }
    pid_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("the census child failed");
    return usage.ru_maxrss;
  }

  pid_t pid_ = -1;
  int request_ = -1;
};

int bench(int rounds) {
  EnteredScratchDir dir("kyn-census-bench");
  CensusChild child;
  make_big_department_list_here(dir.path());
  const char* lc_all = std::getenv("LC_ALL");
  const char* lang = std::getenv("LANG");
  std::printf("pipeline: %s\n  LC_ALL=%s LANG=%s, collation %s\n", kPipeline,
              lc_all ? lc_all : "(unset)", lang ? lang : "(unset)", std::setlocale(LC_COLLATE, ""));

  run_shell(kPipeline, "pipeline.out");
  const CensusTable table = our_census();
  std::printf("census: %zu departments, %d employees\n", table.departments.size(), table.employees);
  if (!agrees(table, pipeline_counts("pipeline.out"))) {
    std::printf("the census and the pipeline disagree on this list\n");
    return 1;
  }

  std::vector<double> ours;
  std::vector<double> pipeline;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(seconds_of([] { our_census(); }));
    pipeline.push_back(seconds_of([] { run_shell(kPipeline, "/dev/null"); }));
    std::printf("  round %d: census %.3f s, pipeline %.3f s\n", round + 1, ours.back(),
                pipeline.back());
  }
  const double our_median = median(ours);
  const double pipeline_median = median(pipeline);
  std::printf("median of %d rounds: census %.3f s, pipeline %.3f s, ratio %.3f\n", rounds,
              our_median, pipeline_median, our_median / pipeline_median);

  const long peak = child.run_census();
  const auto list_kib = static_cast<long>(fs::file_size("KYN-LIST.RND") / 1024);
  std::printf(
      "peak memory of the census: %.1f MiB in all (record file %.1f MiB, target below "
      "the record file + 32 MiB)\n",
      static_cast<double>(peak) / 1024, static_cast<double>(list_kib) / 1024);
  return 0;
}

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  return kyn::bench::bench_main("kyn_census_bench", argc, argv, kyn::bench::kDefaultRounds, 1,
                                kyn::bench::bench);
}
