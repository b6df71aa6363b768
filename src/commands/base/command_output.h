// Where a command's messages go. Every message begins "kyn-list: ", with
// any text from outside in it shown visibly escaped where it would steer
// the terminal (text/visible_text.h). Most commands say them on stderr, as
// every message of the program is said; the query's answer is read by a
// mail program, which shows the answer's first line as its status and
// paints stderr over its screen, so everything it should say goes into
// that line on stdout. run_command hands each command the one its row
// names.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "records/directory_lock.h"

namespace kyn {

// A message on `to` (stderr unless said): "kyn-list: ", then `message` as
// the terminal should show it.
void say(std::string_view message, std::FILE* to = stderr);

class CommandOutput : public TurnObserver {
 public:
  // Something the user should know; the command goes on.
  virtual void notice(std::string_view message) = 0;
  // Why the command failed, its last word.
  virtual void failure(std::string_view message) = 0;
  // The answer's first line, `line`, with what it must carry besides.
  virtual std::string first_line(std::string_view line) const = 0;

  // Another run putting its files in place in the directory holds this
  // one up: said at once on stderr, while the command waits.
  void waiting_for_another_run() override;
};

// Every message on stderr, as it comes.
class MessagesOnStderr final : public CommandOutput {
 public:
  void notice(std::string_view message) override;
  void failure(std::string_view message) override;
  std::string first_line(std::string_view line) const override;
};

// Every message in the first line of the answer on stdout: a failure is
// that line, and the notices go in brackets after the line's own words.
class MessagesInTheFirstLine final : public CommandOutput {
 public:
  void notice(std::string_view message) override;
  void failure(std::string_view message) override;
  std::string first_line(std::string_view line) const override;

 private:
  std::vector<std::string> notices_;
};

// Flushes what was written to stdout: `status` when it all went out, else
// exit_status::kFailed after a message on stderr (a full disk, a closed
// pipe).
int finish_output(int status);

}  // namespace kyn
