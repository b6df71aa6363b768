// The program's entry: the command line, the terminal, and the program's
// end, however it comes.
//
// The program ends in three ways, all through here so that every screen
// closes its files and the terminal is restored before anything is printed:
// the program loop's return (the menu's exit entry, the missing-list
// screen), a file error (a message on stderr, status 1), or a termination
// signal (raised again). A settings file it cannot use ends it before the
// terminal starts (a message on stderr, status 1).

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "command_line_parser.h"
#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/ncurses_terminal.h"
#include "console/termination_signal.h"
#include "console/utf8_locale.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"
#include "lists/set_files.h"
#include "lists/settings.h"
#include "program_loop.h"
#include "records/file_set.h"
#include "records/standard_descriptors.h"
#include "run_command.h"

namespace kyn {
namespace {

struct Outcome {
  int status = 0;
  int signal_number = 0;
  std::string message;
};

// The settings file, read before the terminal starts, so that a fault in it
// stops the program with nothing drawn; nothing when it did.
std::optional<Settings> settings_for_the_screens() {
  try {
    return load_settings();
  } catch (const std::exception& error) {
    say(error.what());
    return std::nullopt;
  }
}

Outcome run_in_terminal(const Settings& settings) {
  Outcome outcome;
  try {
    NcursesTerminal terminal;
    install_termination_handlers();
    SystemClock clock;
    Console console(terminal, clock);
    try {
      outcome.status = run_program(console, settings);
    } catch (const TerminationRequested& request) {
      outcome.signal_number = request.signal_number;
    } catch (const std::exception& error) {
      outcome.status = exit_status::kFailed;
      outcome.message = error.what();
    }
  } catch (const std::exception& error) {  // the terminal itself could not start
    outcome.status = exit_status::kFailed;
    outcome.message = error.what();
  }
  return outcome;  // the terminal was restored when it went out of scope
}

}  // namespace
}  // namespace kyn

int main(int argc, char** argv) {
  // Before anything opens a file, which would otherwise take the number of
  // a closed stdout or stderr and receive what is printed there.
  kyn::open_missing_standard_descriptors();
  // A file-size limit then fails a write like a full disk does, with a
  // message naming the file, instead of killing the program mid-screen.
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_ALL, "");

  const kyn::CommandLine command_line =
      kyn::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (command_line.command != nullptr || command_line.usage_error())
    return kyn::run_command(command_line);
  if (const std::optional<std::string> failure = kyn::enter_directories(command_line)) {
    kyn::say(*failure);
    return kyn::exit_status::kFailed;
  }

  const std::optional<kyn::Settings> settings = kyn::settings_for_the_screens();
  if (!settings) return kyn::exit_status::kFailed;
  // Browsing only reads the files: a set left half done is finished where
  // this run may, before the terminal starts, so that what is told of a
  // journal refused stands on stderr. The extraction and the census take
  // their turn when they write.
  if (const std::optional<std::string> notice = kyn::tidy_before_reading(kyn::set_file_names()))
    kyn::say(*notice);
  // Before curses starts: it reads keys and draws in the character type of
  // the moment.
  kyn::prefer_utf8_character_type();
  const kyn::Outcome outcome = kyn::run_in_terminal(*settings);
  if (!outcome.message.empty()) kyn::say(outcome.message);
  // The screens make the list file again only while it is small (the
  // user's own copy of a list they may not write is never out of date).
  const kyn::ListLocation location = kyn::locate_list(settings->list_directory);
  if (location.notice) kyn::say(*location.notice);
  if (kyn::list_changed_since_made(location)) kyn::say(kyn::kListChangedMessage);
  if (outcome.signal_number != 0) kyn::raise_again(outcome.signal_number);
  return outcome.status;
}
