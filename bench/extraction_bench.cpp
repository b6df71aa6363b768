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
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/cp437.h"
#include "core/terminal.h"
#include "department_list.h"
#include "departments/extraction_scan.h"

extern char** environ;

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int32_t kListLines = 1'000'000;
constexpr std::int32_t kDepartments = 2'000;
constexpr int kCodes = 20;
constexpr int kDefaultRounds = 7;

class NoTerminal final : public Terminal {
 public:
  void present(const ScreenBuffer&, Cursor) override {}
  std::string poll_key(std::chrono::milliseconds) override { return keys::kEsc; }
  void flush_input() override {}
  void beep() override {}
};

class StillClock final : public Clock {
 public:
  WallTime now() override { return {}; }
  void sleep_for(std::chrono::microseconds) override {}
};

// A fresh directory under the system's temporary one, entered, and
// removed again with everything in it.
class BenchDir {
 public:
  BenchDir() {
    std::string name = (fs::temp_directory_path() / "kyn-extraction-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + name);
    path_ = name;
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~BenchDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  fs::path previous_;
};

// Runs `arguments` with standard output going to `output`; returns the
// exit status.
int run(const std::vector<std::string>& arguments, const char* output) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // The list is code page 437, not UTF-8: in the C locale grep takes every
  // byte as text and prints its lines, as it would for a user in a DOS
  // code page, instead of stopping at "binary file matches".
  std::vector<std::string> environment = {"LC_ALL=C"};
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::string_view(*variable).substr(0, 7) != "LC_ALL=") environment.push_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Work>
double seconds_of(Work&& work) {
  const auto start = SteadyClock::now();
  work();
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t lines_in(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

int bench(int rounds) {
  BenchDir dir;
  std::printf("list: %d lines, %d departments, in %s\n", kListLines, kDepartments,
              dir.path().c_str());
  make_department_list("E-MAIL.KYN", "KYN-LIST.RND", kListLines, kDepartments);
  // Both lists on the disk before the rounds, so that writing them back
  // does not run beside the timed work.
  ::sync();
  for (std::int32_t n = 24; n <= 27; ++n)
    std::printf("  line %d: %s\n", n,
                cp437::to_utf8(department_list_line(n, kDepartments)).c_str());

  // Twenty departments spread over the range of codes.
  std::vector<std::string> codes;
  std::vector<std::string> grep_command = {"grep", "-F", "-B1"};
  for (int i = 0; i < kCodes; ++i) {
    codes.push_back(department_code(i * (kDepartments / kCodes) + 7));
    grep_command.push_back("-e");
    grep_command.push_back("@" + codes.back() + ".");
  }
  grep_command.push_back("E-MAIL.KYN");
  std::printf("codes:");
  for (const std::string& code : codes) std::printf(" %s", code.c_str());
  std::printf("\n");

  NoTerminal terminal;
  StillClock clock;
  Console console(terminal, clock);
  std::int32_t hits = 0;
  auto extraction = [&] { hits = extract_department_addresses(console, codes); };
  auto grep_to_null = [&] { run(grep_command, "/dev/null"); };
  auto grep_to_file = [&] { run(grep_command, "grep.out"); };

  // Once each to fill the page cache, and to check the two agree.
  extraction();
  grep_to_file();
  std::vector<std::string> count_command = grep_command;
  count_command[2] = "-c";
  run(count_command, "grep.count");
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
  try {
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : kyn::bench::kDefaultRounds;
    return kyn::bench::bench(rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kyn_extraction_bench: %s\n", error.what());
    return 1;
  }
}
