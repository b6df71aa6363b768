/*
 * Prints the version line to stdout and reports success, using nothing from the context.
 */
#include "commands/version.h"

#include <cstdio>

#include "commands/base/exit_status.h"
#include "commands/base/usage_text.h"

namespace kyn {
namespace {

int answer_version(const CommandContext&) {
  // The line end is added here, and "%s" keeps a percent sign in the text from being read as a
  // format.
  std::printf("%s\n", version_line().c_str());
  return exit_status::kDone;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --version`", "the version; nothing else is touched"},
};

}  // namespace

// The empty synopsis is deliberate: kHelpCommand's synopsis already shows --version beside --help.
const Command kVersionCommand = {
    .name = "--version",
    .run = answer_version,
    .usage = "--version",
    .usage_place = 1,
    .section = HelpSection::kAnswers,
    .help = "  --version                 show the version and end\n",
    .readme = kReadme,
    .synopsis = "",
    .manual = R"roff(.TP
.B \-\-version
Print the version on standard output and end.
)roff",
};

}  // namespace kyn
