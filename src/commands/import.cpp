/*
 * Hands the import over to a separate program by replacing the running process with it. run_import
 * resolves its own executable's path, import_program_beside looks for the program next to it and
 * then in the installed folder, and the parsed options and source become the new argument list.
 * Once execv succeeds nothing here runs again, so the import's exit status is the command's;
 * failures to find or start it end in CommandFailed.
 */
#include "commands/import.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "commands/base/command_failed.h"
#include "commands/base/command_line.h"
#include "commands/base/exit_status.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

// Both tests are needed: access with X_OK also succeeds for a directory that may be searched, and
// a regular file need not be executable. A missing path fails the first test.
bool is_program(const fs::path& path) {
  return ::access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path);
}

// Runs kyn-list-import with what followed --import, in this process's
// place; comes back only when it cannot.
int run_import(const CommandContext& context) {
  // With an error_code, read_symlink reports failure without throwing; the next line then treats
  // it like a program that was not found. The link leads to the running executable's real path,
  // even when it was started through a symlink.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const std::optional<fs::path> program = error ? std::nullopt : import_program_beside(self);
  if (!program)
    throw CommandFailed{"--import needs the program " + std::string(kImportProgramName) +
                        ", which is neither beside " + self.string() + " nor in " +
                        installed_import_folder(self).string()};
  // The first word is argv[0], by convention the program's own name.
  std::vector<std::string> words = {kImportProgramName};
  for (const std::string& option : context.line.options) words.push_back(option);
  // The "--" keeps a source that begins with a dash from being read as an option: --import
  // --dry-run people.csv becomes kyn-list-import --dry-run -- people.csv. An empty source adds
  // neither word.
  if (!context.line.source.empty()) {
    words.emplace_back("--");
    words.push_back(context.line.source);
  }
  // These pointers lead into the strings of words, so words must be complete by now: a later
  // push_back could move the strings and leave the pointers dangling. execv needs the closing null
  // pointer to find the end.
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  // execv discards this process's memory, and with it any output still waiting in the stdio
  // buffers, so both streams are flushed first.
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(program->c_str(), arguments.data());
  // Reached when execv has failed, as it does not return on success; errno holds the reason.
  throw CommandFailed{"cannot run " + program->string() + ": " + std::strerror(errno)};
}

// run_import passes the options on unchanged, so the program has to know the same words;
// --list-words offers them from here.
constexpr std::string_view kOptions[] = {"--dry-run", "--force"};

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --import [SOURCE]`",
     "makes `E-MAIL.KYN` afresh from the organisation's own source, an LDAP URL or an `.ldif`, "
     "`.csv` or `.vcf` file (without `SOURCE`, the settings' `[import] source`), and puts it in "
     "place together with a `KYN-LIST.RND` made from it; prints how many people were added, "
     "removed and changed (below)"},
    {"`kyn-list --import --dry-run [SOURCE]`",
     "the same, writing nothing: prints each person who would be added (`+`), removed (`-`) or "
     "changed (`~`, with what they were), and the count; exit status 3 when nothing would change"},
    {"`kyn-list --import --force [SOURCE]`",
     "takes a source that gives no one, or fewer than half of today's people, which is otherwise "
     "refused"},
};

}  // namespace

// Works on the text of the path without touching the disk, so the error message can name a folder
// that does not exist. If the macro were "../libexec/kyn-list", /usr/bin/kyn-list would give
// /usr/libexec/kyn-list.
fs::path installed_import_folder(const fs::path& program) {
  return (program.parent_path() / KYN_IMPORT_FROM_BIN).lexically_normal();
}

// The neighbour wins when both exist. One that is not an executable regular file is passed over,
// and the installed folder is tried.
std::optional<fs::path> import_program_beside(const fs::path& program) {
  const fs::path beside = program.parent_path() / kImportProgramName;
  if (is_program(beside)) return beside;
  const fs::path installed = installed_import_folder(program) / kImportProgramName;
  if (is_program(installed)) return installed;
  return std::nullopt;
}

// The program reads the settings and tidies the directories itself.
const Command kImportCommand = {
    .name = "--import",
    .run = run_import,
    .operands = Operands::kSource,
    .options = kOptions,
    .options_help =
        "  --dry-run                 with --import, print who would be added, removed\n"
        "                            or changed, and write nothing: exit status 3\n"
        "                            when nothing would change\n"
        "  --force                   with --import, take a source that gives no one,\n"
        "                            or fewer than half of today's people\n",
    .usage = "--import [--dry-run] [--force] [SOURCE]",
    .usage_place = 8,
    .section = HelpSection::kWritesFiles,
    .help =
        "  --import [SOURCE]         make E-MAIL.KYN and KYN-LIST.RND afresh from an\n"
        "                            LDAP URL or a .ldif, .csv or .vcf file (else\n"
        "                            [import] source in the settings)\n",
    .readme = kReadme,
    .synopsis = R"roff(.B \-\-import
.RB [ \-\-dry\-run ]
.RB [ \-\-force ]
.RI [ source ]
)roff",
    .manual = R"roff(.TP
.BR \-\-import " [\fIsource\fP]"
Make
.I E-MAIL.KYN
afresh from the organisation's own
.I source
(without one, the settings'
.BR "[import] source" ),
put it in place together with a
.I KYN-LIST.RND
made from it, as one set, and print how many people were added, removed,
changed and left as they were (see IMPORT).
With
.BR \-\-dry\-run ,
write nothing and print each person who would be added
.RB ( + ),
removed
.RB ( \- )
or changed
.RB ( \(ti ,
with what they were), and the count; exit status 3 when nothing would
change.
A source that gives no people, or fewer than half of today's list, is
refused unless
.B \-\-force
is given.
)roff",
};

}  // namespace kyn
