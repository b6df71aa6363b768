#include "commands/help.h"

#include <cstdio>

#include "commands/base/exit_status.h"
#include "commands/base/usage_text.h"

namespace kyn {
namespace {

int answer_help(const CommandContext& context) {
  std::fputs(command_help_text(context.commands).c_str(), stdout);
  return exit_status::kDone;
}

}  // namespace

const Command kHelpCommand = {
    .name = "--help",
    .run = answer_help,
    .usage = "--help",
    .usage_place = 0,
    .section = HelpSection::kAnswers,
    .help = "  --help                    show this text and end\n",
};

}  // namespace kyn
