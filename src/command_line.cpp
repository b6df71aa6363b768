#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kyn {
namespace {

constexpr int kUsageErrorStatus = 2;
constexpr int kOutputErrorStatus = 1;

// An answer that could not be written (a full disk, a closed pipe) is a
// failure, not a success.
int finish_output() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "kyn-list: cannot write the answer: %s\n", std::strerror(errno));
  return kOutputErrorStatus;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  if (arguments.size() == 1 && arguments[0] == "--help") return {ProgramAction::kHelp, {}};
  if (arguments.size() == 1 && arguments[0] == "--version") return {ProgramAction::kVersion, {}};
  const std::string& first_unknown =
      (arguments[0] == "--help" || arguments[0] == "--version") ? arguments[1] : arguments[0];
  return {ProgramAction::kUsageError, "unknown argument \"" + first_unknown + "\""};
}

std::string usage_line() {
  return "usage: kyn-list [--help | --version]";
}

std::string version_line() {
  return std::string("kyn-list ") + KYN_VERSION;
}

std::string help_text() {
  return usage_line() +
         "\n"
         "\n"
         "The e-mail directory of the staff of KYN, full-screen in a terminal of\n"
         "80 columns by 25 rows. Run it in the directory that holds the staff list\n"
         "E-MAIL.KYN: it turns the list into KYN-LIST.RND at its first start, lets\n"
         "you browse and search it, extracts the addresses of chosen departments\n"
         "(KYN-DEPT.CC, KYN-DEPT.LST, KYN-DEPT.RND) and counts the staff of every\n"
         "department (KYN-DEPT.@, KYN-DEPT.ALL), all in that directory.\n"
         "\n"
         "  --help      show this text and end\n"
         "  --version   show the version and end\n"
         "\n"
         "Keys, files and what happens on faults: man kyn-list\n";
}

int answer_command_line(const CommandLine& command_line) {
  switch (command_line.action) {
    case ProgramAction::kHelp:
      std::fputs(help_text().c_str(), stdout);
      return finish_output();
    case ProgramAction::kVersion:
      std::printf("%s\n", version_line().c_str());
      return finish_output();
    case ProgramAction::kUsageError:
      std::fprintf(stderr, "kyn-list: %s\n%s\n", command_line.error.c_str(), usage_line().c_str());
      return kUsageErrorStatus;
    case ProgramAction::kScreens:
      break;
  }
  return 0;
}

}  // namespace kyn
