#include "import_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "exit_status.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

bool is_program(const fs::path& path) {
  return ::access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path);
}

}  // namespace

fs::path installed_import_folder(const fs::path& program) {
  return (program.parent_path() / KYN_IMPORT_FROM_BIN).lexically_normal();
}

std::optional<fs::path> import_program_beside(const fs::path& program) {
  const fs::path beside = program.parent_path() / kImportProgramName;
  if (is_program(beside)) return beside;
  const fs::path installed = installed_import_folder(program) / kImportProgramName;
  if (is_program(installed)) return installed;
  return std::nullopt;
}

int run_import(const CommandLine& command_line, const Settings&) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const std::optional<fs::path> program = error ? std::nullopt : import_program_beside(self);
  if (!program) {
    std::fprintf(stderr,
                 "kyn-list: --import needs the program %s, which is neither beside %s nor in %s\n",
                 kImportProgramName, visible_text(self.string()).c_str(),
                 visible_text(installed_import_folder(self).string()).c_str());
    return exit_status::kFailed;
  }
  std::vector<std::string> words = {kImportProgramName};
  for (const std::string& option : command_line.options) words.push_back(option);
  if (!command_line.source.empty()) {
    words.emplace_back("--");
    words.push_back(command_line.source);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(program->c_str(), argv.data());
  std::fprintf(stderr, "kyn-list: cannot run %s: %s\n", visible_text(program->string()).c_str(),
               std::strerror(errno));
  return exit_status::kFailed;
}

}  // namespace kyn
