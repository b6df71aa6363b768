#include "commands/base/command_output.h"

#include <cerrno>
#include <cstring>

#include "commands/base/exit_status.h"
#include "text/visible_text.h"

namespace kyn {

void say(std::string_view message, std::FILE* to) {
  std::fprintf(to, "kyn-list: %s\n", visible_text(message).c_str());
}

void CommandOutput::waiting_for_another_run() {
  say("waiting for another run in this directory to finish writing its files");
}

void MessagesOnStderr::notice(std::string_view message) {
  say(message);
}

void MessagesOnStderr::failure(std::string_view message) {
  say(message);
}

std::string MessagesOnStderr::first_line(std::string_view line) const {
  return std::string(line);
}

void MessagesInTheFirstLine::notice(std::string_view message) {
  notices_.emplace_back(message);
}

// Nothing else is printed before a failure: it is the first line.
void MessagesInTheFirstLine::failure(std::string_view message) {
  say(message, stdout);
  finish_output(exit_status::kFailed);
}

std::string MessagesInTheFirstLine::first_line(std::string_view line) const {
  std::string text(line);
  for (std::size_t i = 0; i < notices_.size(); ++i)
    text += (i == 0 ? " (" : "; ") + visible_text(notices_[i]);
  if (!notices_.empty()) text += ")";
  return text;
}

// An answer that could not be written (a full disk, a closed pipe) is a
// failure, not a success.
int finish_output(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "kyn-list: cannot write the answer: %s\n", std::strerror(errno));
  return exit_status::kFailed;
}

}  // namespace kyn
