#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "lists/department_code.h"

namespace kyn {
namespace {

constexpr int kUsageErrorStatus = 2;
constexpr int kOutputErrorStatus = 1;

CommandLine usage_error(std::string error) {
  CommandLine line;
  line.action = ProgramAction::kUsageError;
  line.error = std::move(error);
  return line;
}

// As the extraction's dialogue judges them.
CommandLine check_codes(CommandLine line) {
  if (line.codes.empty()) return usage_error("--extract needs 1 to 20 department codes");
  if (line.codes.size() > static_cast<std::size_t>(kMostDepartmentCodes))
    return usage_error("--extract takes no more than 20 department codes");
  for (const std::string& code : line.codes) {
    if (code_fault(code) != CodeFault::kNone)
      return usage_error("a department code holds no \"@\" and no \".\": \"" + code + "\"");
  }
  return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::size_t next = 0;
  while (next < arguments.size() && arguments[next] == "-C") {
    if (next + 1 == arguments.size()) return usage_error("-C needs a directory");
    line.directories.push_back(arguments[next + 1]);
    next += 2;
  }
  if (next == arguments.size()) return line;
  const std::string& command = arguments[next];
  std::vector<std::string> rest(arguments.begin() + static_cast<long>(next) + 1, arguments.end());
  if (command == "--help" || command == "--version" || command == "--convert") {
    if (!rest.empty()) return usage_error("unknown argument \"" + rest.front() + "\"");
    line.action = command == "--help"      ? ProgramAction::kHelp
                  : command == "--version" ? ProgramAction::kVersion
                                           : ProgramAction::kConvert;
    return line;
  }
  if (command == "--departments" || command == "--check") {
    if (!rest.empty()) return usage_error("unknown argument \"" + rest.front() + "\"");
    line.action = command == "--departments" ? ProgramAction::kDepartments : ProgramAction::kCheck;
    return line;
  }
  if (command == "--extract" || command == "--census") {
    std::vector<std::string> words;
    for (const std::string& argument : rest) {
      if (argument == "--print") {
        line.print = true;
      } else {
        words.push_back(argument);
      }
    }
    if (command == "--census") {
      if (!words.empty()) return usage_error("unknown argument \"" + words.front() + "\"");
      line.action = ProgramAction::kCensus;
      return line;
    }
    for (const std::string& word : words) line.codes.push_back(department_code(word));
    line.action = ProgramAction::kExtract;
    return check_codes(std::move(line));
  }
  return usage_error("unknown argument \"" + command + "\"");
}

std::string usage_line() {
  return "usage: kyn-list [-C DIR] [--help | --version | --convert | --extract [--print] CODE... |"
         " --census [--print] | --departments | --check]";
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
         "  -C DIR                    work in DIR instead of the current directory\n"
         "  --help                    show this text and end\n"
         "  --version                 show the version and end\n"
         "\n"
         "Without a terminal, for scripts and scheduled jobs, writing the same files\n"
         "as the screens:\n"
         "  --convert                 make KYN-LIST.RND afresh from E-MAIL.KYN\n"
         "  --extract CODE...         the addresses of 1 to 20 departments, by the\n"
         "                            code in their addresses (qrt for @qrt.), into\n"
         "                            KYN-DEPT.CC, KYN-DEPT.LST and KYN-DEPT.RND\n"
         "  --census                  count the staff of every department into\n"
         "                            KYN-DEPT.@ and KYN-DEPT.ALL\n"
         "  --print                   with --extract, print the addresses joined by\n"
         "                            \", \"; with --census, print the report\n"
         "\n"
         "Without a terminal, writing nothing:\n"
         "  --departments             print the department table in force: code, tab,\n"
         "                            name, sorted by code\n"
         "  --check                   print what is wrong in E-MAIL.KYN, one line each\n"
         "                            (E-MAIL.KYN:LINE: what); status 1 if anything\n"
         "\n"
         "The organisation's departments and the contact the screens name come\n"
         "from kyn-list.toml in that directory, when it is there.\n"
         "\n"
         "For example, a weekly job:\n"
         "  kyn-list -C /srv/kyn --convert &&\n"
         "    kyn-list -C /srv/kyn --extract --print qrt bx | mail -s staff list-keeper\n"
         "\n"
         "Keys, files and what happens on faults: man kyn-list\n";
}

int answer_command_line(const CommandLine& command_line) {
  switch (command_line.action) {
    case ProgramAction::kHelp:
      std::fputs(help_text().c_str(), stdout);
      return finish_output(0);
    case ProgramAction::kVersion:
      std::printf("%s\n", version_line().c_str());
      return finish_output(0);
    case ProgramAction::kUsageError:
      std::fprintf(stderr, "kyn-list: %s\n%s\n", command_line.error.c_str(), usage_line().c_str());
      return kUsageErrorStatus;
    default:
      break;
  }
  return 0;
}

// An answer that could not be written (a full disk, a closed pipe) is a
// failure, not a success.
int finish_output(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "kyn-list: cannot write the answer: %s\n", std::strerror(errno));
  return kOutputErrorStatus;
}

}  // namespace kyn
