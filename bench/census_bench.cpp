// The department census against the shell pipeline a user would type for
// the same figures,
//   grep -o '@[^.]*\.' E-MAIL.KYN | tr A-Z a-z | sort | uniq -c
// on a list of 1,000,000 lines (500,000 people in 2,000 departments). Our
// side is the counting, the sort and the census file, written out; the
// screen's progress lines are not part of it. Rounds run A B A B; the
// medians and their ratio are printed, then the peak memory of our side
// run alone in a child process.
//
// Then the peak memory of a census of 500,000 departments, one person in
// each: what the census holds for each department, beyond the pages of
// the list it has read, is printed in bytes.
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
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "department_list.h"
#include "lists/census/census_count.h"
#include "lists/census/census_records.h"
#include "lists/census/census_sort.h"
#include "records/record_file.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kOwnDepartments = 500'000;
constexpr std::int32_t kHeadingLines = 23;  // the list's first page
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
  for (std::size_t d = 0; d < table.departments.size(); ++d) {
    const std::string_view field = table.departments.field(d);
    const std::string code(field.substr(0, field.find(" - ")));
    ours[code] += table.departments.count(d);
    const std::string shown(record_text(field));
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

// Line n of a list in which every person has a department of their own:
// person p (from 1) is in department p - 1, named and coded as the
// department list names and codes its departments.
std::string own_department_line(std::int32_t n) {
  std::string line = department_list_line(n, 1);  // everyone in department 0
  if (n <= kHeadingLines) return line;
  const std::int32_t department = (n - kHeadingLines - 1) / 2;
  if ((n - kHeadingLines) % 2 == 1) {  // "Surname First, Department 0"
    line.pop_back();
    return line + std::to_string(department);
  }
  const std::size_t code = line.find('@') + 1;
  return line.substr(0, code) + department_code(department) + line.substr(line.find('.', code));
}

// The record file "KYN-LIST.RND" of `departments` people, each in a
// department of their own.
void make_own_department_list(std::int32_t departments) {
  fs::remove("KYN-LIST.RND");
  RecordFile records("KYN-LIST.RND");
  constexpr std::int32_t kChunk = 10000;
  const std::int32_t lines = kHeadingLines + 2 * departments;
  std::string chunk;
  for (std::int32_t first = 1; first <= lines; first += kChunk) {
    chunk.clear();
    const std::int32_t last = std::min(lines, first + kChunk - 1);
    for (std::int32_t n = first; n <= last; ++n) chunk += to_record(own_department_line(n));
    records.write_records(first, chunk);
  }
}

// Whether the census of such a list holds every department once with its
// one person.
bool counts_one_each(const CensusTable& table, std::int32_t departments) {
  if (table.employees != departments ||
      table.departments.size() != static_cast<std::size_t>(departments))
    return false;
  for (std::size_t d = 0; d < table.departments.size(); ++d)
    if (table.departments.count(d) != 1) return false;
  return true;
}

// The census's peak memory beside the size of the list it read, the pages
// of whose mapping it counts, and what it is beyond the list for each
// department.
void print_peak_memory(long peak_kib, std::int32_t departments, const char* target) {
  const auto list_kib = static_cast<long>(fs::file_size("KYN-LIST.RND") / 1024);
  const double beyond = static_cast<double>(peak_kib - list_kib) * 1024 / departments;
  std::printf(
      "peak memory of the census: %.1f MiB in all (record file %.1f MiB, %s); "
      "%.0f bytes a department beyond the record file\n",
      static_cast<double>(peak_kib) / 1024, static_cast<double>(list_kib) / 1024, target, beyond);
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

// The census of the 2,000-department list against the pipeline, then its
// peak memory, by `child`.
int bench_against_pipeline(int rounds, const EnteredScratchDir& dir, CensusChild& child) {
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

  print_peak_memory(child.run_census(), kBigListDepartments,
                    "target below the record file + 32 MiB");
  return 0;
}

// The census of a list of kOwnDepartments people in a department each, by
// `child`; its memory grows with the departments.
int bench_own_departments(CensusChild& child) {
  make_own_department_list(kOwnDepartments);
  const std::int32_t lines = kHeadingLines + 2 * kOwnDepartments;
  std::printf("list: %d lines, %d departments of one person each\n", lines, kOwnDepartments);
  for (std::int32_t n = lines - 1; n <= lines; ++n)
    std::printf("  line %d: %s\n", n, own_department_line(n).c_str());
  CensusTable table;
  const double seconds = seconds_of([&table] { table = our_census(); });
  std::printf("census: %zu departments, %d employees, in %.3f s\n", table.departments.size(),
              table.employees, seconds);
  if (!counts_one_each(table, kOwnDepartments)) {
    std::printf("the census does not hold each department once with its one person\n");
    return 1;
  }
  print_peak_memory(child.run_census(), kOwnDepartments,
                    "target at most 200 bytes a department beyond it");
  return 0;
}

int bench(int rounds) {
  EnteredScratchDir dir("kyn-census-bench");
  // Both forked while this process is small.
  CensusChild child;
  CensusChild own_departments_child;
  const int status = bench_against_pipeline(rounds, dir, child);
  return status != 0 ? status : bench_own_departments(own_departments_child);
}

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  return kyn::bench::bench_main("kyn_census_bench", argc, argv, kyn::bench::kDefaultRounds, 1,
                                kyn::bench::bench);
}
