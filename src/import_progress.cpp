/*
 * Draws a count of records and pages over one terminal line. A read_so_far call writes only once
 * it is past the terminal check and both time limits. shown_ records that a line stands there, so
 * clear erases nothing when none was drawn.
 */
#include "import_progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

namespace kyn {
namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);
constexpr auto kEvery = std::chrono::milliseconds(100);

// 12345678 as "12,345,678".
std::string grouped(std::int64_t number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: in "1234" at i = 1, before the
    // "2".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace

TerminalProgress::TerminalProgress()
    : TerminalProgress(stderr, ::isatty(STDERR_FILENO) == 1, [] { return Clock::now(); }) {}

// Members are initialized in the order the class declares them: now_ must stay declared before
// start_, and start_ before last_.
TerminalProgress::TerminalProgress(std::FILE* out, bool terminal,
                                   std::function<Clock::time_point()> now)
    : out_(out), terminal_(terminal), now_(std::move(now)), start_(now_()), last_(start_) {}

void TerminalProgress::read_so_far(std::int64_t records, std::int64_t pages) {
  if (!terminal_) return;
  const Clock::time_point now = now_();
  // last_ moves only when a line is drawn: after one at 1.00 s, a call at 1.05 s is dropped.
  if (now - start_ < kQuietFor || now - last_ < kEvery) return;
  last_ = now;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  std::string line =
      "kyn-list: " + grouped(records) + (records == 1 ? " entry" : " entries") + " read";
  if (pages > 0) line += ", " + grouped(pages) + (pages == 1 ? " page" : " pages");
  line += ", " + std::to_string(seconds) + " s";
  // Back to the line's start, the line, and the rest of an earlier one erased.
  std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  std::fflush(out_);
  shown_ = true;
}

void TerminalProgress::clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", out_);
  std::fflush(out_);
  shown_ = false;
}

}  // namespace kyn
