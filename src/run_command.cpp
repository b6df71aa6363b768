// What a command made goes to stdout, in UTF-8 with plain line ends for
// the terminal or the pipe it goes to (the files themselves stay code page
// 437 with CR LF); its messages go where its row says
// (commands/base/command_output.h).
#include "run_command.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "command_table.h"
#include "commands/base/command.h"
#include "commands/base/command_failed.h"
#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "commands/base/list_in_force.h"
#include "commands/base/usage_text.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"
#include "lists/set_files.h"
#include "lists/settings.h"
#include "records/file_set.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// The message of a usage error and the usage line, on stderr; for a
// command whose messages go into its answer's first line, the message
// alone as that line.
int answer_usage_error(const CommandLine& command_line) {
  if (command_line.command != nullptr &&
      command_line.command->messages == Messages::kInTheFirstLine) {
    say(command_line.error, stdout);
    return finish_output(exit_status::kUsageError);
  }
  // The error may quote an argument: shown as the terminal should show it.
  std::fprintf(stderr, "kyn-list: %s\n%s\n", visible_text(command_line.error).c_str(),
               usage_line(commands()).c_str());
  return exit_status::kUsageError;
}

// The set-up the command's row asks for, then the command.
int set_up_and_run(const Command& command, const CommandLine& command_line, CommandOutput& output) {
  // A fault in the settings file stops the command before it writes
  // anything. Then a set of files a killed run left half in place is
  // finished, before anything reads them; the list's directory and the
  // user's own copies are tidied likewise.
  const Settings settings = load_settings();
  // A command that only reads the files answers from them as they are:
  // it never waits for another run, nor fails for what it may not tidy.
  const std::optional<std::string> notice =
      command.takes_turns ? finish_interrupted_replacements(set_file_names(), &output)
                          : tidy_before_reading(set_file_names());
  if (notice) output.notice(*notice);
  ListLocation location = list_in_force(settings);
  remove_abandoned_list_replacements(location);
  if (command.needs_list) {
    require_list(location, output);
    if (location.notice) output.notice(*location.notice);
    if (list_changed_since_made(location)) output.notice(kListChangedMessage);
  }
  return command.run({command_line, &settings, output, commands()});
}

}  // namespace

int run_command(const CommandLine& command_line) {
  if (command_line.usage_error()) return answer_usage_error(command_line);
  const Command& command = *command_line.command;
  MessagesOnStderr on_stderr;
  MessagesInTheFirstLine in_the_first_line;
  CommandOutput& output = command.messages == Messages::kInTheFirstLine
                              ? static_cast<CommandOutput&>(in_the_first_line)
                              : on_stderr;
  // Whatever a command meets, it ends with a message and a status.
  try {
    if (const std::optional<std::string> failure = enter_directories(command_line))
      throw CommandFailed{*failure};
    if (!command.needs_settings)
      return finish_output(command.run({command_line, nullptr, output, commands()}));
    return finish_output(set_up_and_run(command, command_line, output));
  } catch (const CommandFailed& failure) {
    output.failure(failure.message);
  } catch (const std::exception& error) {  // a file error names the file and why
    output.failure(error.what());
  }
  return exit_status::kFailed;
}

}  // namespace kyn
