/*
 * Writes the help text, put together from the command records in the context, to stdout and
 * reports success.
 */
#include "commands/help.h"

#include <cstdio>

#include "commands/base/exit_status.h"
#include "commands/base/usage_text.h"

namespace kyn {
namespace {

// Uses fputs because the text is data, not a printf format, and fputs adds no line end of its own.
int answer_help(const CommandContext& context) {
  std::fputs(command_help_text(context.commands).c_str(), stdout);
  return exit_status::kDone;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --help`", "a short usage text; nothing else is touched"},
};

}  // namespace

// The synopsis names --version too, which is why kVersionCommand leaves its own empty.
const Command kHelpCommand = {
    .name = "--help",
    .run = answer_help,
    .usage = "--help",
    .usage_place = 0,
    .section = HelpSection::kAnswers,
    .help = "  --help                    show this text and end\n",
    .readme = kReadme,
    .synopsis = R"roff(.BR \-\-help " | " \-\-version
)roff",
    .manual = R"roff(.TP
.B \-\-help
Print a short usage text on standard output and end.
)roff",
};

}  // namespace kyn
