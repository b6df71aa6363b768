/*
 * Drives the program by writing keys and then waiting until given texts stand at given places on
 * its screen. Each step begins on the screen the one before it left, so the calls must follow the
 * program's own order: a census is left before an extraction begins, and the browser is entered
 * before a search. Timed steps start the clock at the key or at the program's start and stop it
 * when the awaited screen is seen; the way back is not counted.
 */
#include "program_session.h"

#include <chrono>

#include "text/ascii_case.h"
#include "text/number_text.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kConversionDone = "making random access file KYN-LIST.RND...done";
constexpr std::string_view kKeyBar = " [\u2193\u2191] [Page Up/Down] to Scroll";
constexpr std::string_view kCensusStatus = " number of employees ";
constexpr std::string_view kCensusClosing = "Hit <Enter> after reading above message? ";
constexpr std::string_view kCountPrompt = "Enter number of above type strings you will extract";
constexpr std::string_view kCodePrompt = "Enter letter string for e-mail Dept. following @? ";
constexpr std::string_view kSearchAnyway = " Search for this anyway y/n? ";
constexpr std::string_view kExitLabel = " [Esc] EXIT   ";
constexpr std::string_view kBrowserHelpLabel = " [F1] HELP ";
constexpr std::string_view kSearchPrompt = " SEARCH: Enter text string";
constexpr std::string_view kNotFound = " text string not found...";
// Serves both as the record the counter shows on the first page and as the screen row where a
// found text is looked for.
constexpr int kFirstPageBottom = 23;

Seconds since(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

}  // namespace

Seconds conversion_round(const fs::path& program, const fs::path& dir) {
  fs::remove(dir / "KYN-LIST.RND");
  const auto start = SteadyClock::now();
  e2e::PtySession session(program, dir);
  expect_screen(
      session, [&] { return shows_at(session, 1, 1, kConversionDone); }, "the conversion's end",
      kWorkTimeout);
  // The time is taken before `session` is destroyed, so ending the program is not part of it.
  return since(start);
}

Seconds startup_round(const fs::path& program, const fs::path& dir) {
  const auto start = SteadyClock::now();
  e2e::PtySession session(program, dir);
  expect_screen(
      session, [&] { return main_menu_complete(session); }, "the main menu");
  return since(start);
}

ProgramSession::ProgramSession(const fs::path& program, const fs::path& dir)
    : dir_(dir), session_(std::make_unique<e2e::PtySession>(program, dir)) {
  expect_screen(
      *session_, [&] { return main_menu_complete(*session_); }, "the main menu");
}

bool ProgramSession::view_with_key_bar(std::string_view row_24_text, int column) const {
  // Rows 24 and 25 are the last the terminal is sent of a screen.
  return shows_at(*session_, 25, 1, kKeyBar) && shows_at(*session_, 24, column, row_24_text);
}

// Counts rows, not occurrences. Callers use the count to tell a new prompt from the same prompt
// still standing higher up on the screen.
int ProgramSession::rows_holding(std::string_view text) const {
  int rows = 0;
  for (int row = 1; row <= session_->rows(); ++row) {
    if (session_->row_text(row).find(text) != std::string::npos) ++rows;
  }
  return rows;
}

Seconds ProgramSession::census_to_view() {
  // Removed before the key is sent, so the removal stays out of the measured time.
  fs::remove(dir_ / "KYN-DEPT.@");
  return seconds_until(
      *session_, "3", [&] { return view_with_key_bar(kCensusStatus, 55); }, "the census view");
}

void ProgramSession::leave_census() {
  session_->type(e2e::keys::kEsc);
  expect_screen(
      *session_, [&] { return rows_holding(kCensusClosing) == 1; }, "the census report");
  session_->type(e2e::keys::kEnter);
  expect_screen(
      *session_, [&] { return main_menu_complete(*session_); }, "the main menu");
}

// Restarts the clock at each answer that may start the scan, since which one does is known only
// afterwards. With three unknown codes it is set anew at each code and each "y", and the third "y"
// is the one that counts.
Seconds ProgramSession::extraction_to_view(const std::vector<std::string>& codes) {
  auto view_shown = [&] { return view_with_key_bar(kExitLabel, 10); };
  session_->type("2");
  expect_screen(
      *session_, [&] { return rows_holding(kCountPrompt) == 1; }, "the count prompt");
  session_->type(std::to_string(codes.size()) + "\r");
  // Questions already answered that still stand on the screen; one row more means that the current
  // code is being asked about.
  int unknown = 0;
  auto start = SteadyClock::now();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Earlier prompts are expected to stay on the screen: for the third code, i is 2 and three
    // rows must hold the prompt.
    const int prompts = static_cast<int>(i) + 1;
    expect_screen(
        *session_, [&] { return rows_holding(kCodePrompt) == prompts; }, "the code prompt");
    start = SteadyClock::now();
    session_->type(codes[i] + "\r");
    // A code the program's table does not know is taken after a "y".
    expect_screen(
        *session_,
        [&] {
          return rows_holding(kSearchAnyway) > unknown || rows_holding(kCodePrompt) > prompts ||
                 view_shown();
        },
        "the answer to a code", kWorkTimeout);
    // The wait also ends at the next code's prompt or at the view, and neither of them wants a
    // "y".
    if (rows_holding(kSearchAnyway) > unknown) {
      ++unknown;
      start = SteadyClock::now();
      session_->type("y\r");
    }
  }
  expect_screen(*session_, view_shown, "the extraction's view", kWorkTimeout);
  // Read before Esc is typed, so the return to the menu is not timed.
  const Seconds seconds = since(start);
  session_->type(e2e::keys::kEsc);
  expect_screen(
      *session_, [&] { return main_menu_complete(*session_); }, "the main menu");
  return seconds;
}

bool ProgramSession::counter_shows(int record) const {
  return shows_at(*session_, 24, 1, number_text(record));
}

void ProgramSession::enter_browser() {
  session_->type("1");
  expect_screen(
      *session_,
      [&] { return shows_at(*session_, 24, 10, kBrowserHelpLabel) && counter_shows(23); },
      "the browser");
}

// Leaves the box open with the text echoed in it. The Enter is the caller's, who can then time the
// search without the typing.
void ProgramSession::open_search_box(const std::string& text) {
  session_->type(e2e::keys::kF2);
  expect_screen(
      *session_, [&] { return shows_at(*session_, 3, 10, kSearchPrompt); }, "the search box");
  session_->type(text);
  expect_screen(
      *session_, [&] { return shows_at(*session_, 5, 10, text); }, "the typed search text");
}

// A `found_at` of 0 waits for the failure line. Otherwise the counter must show the record and the
// bottom row must hold the text, since the counter alone would already match on the first page for
// record 23. Both texts are case-folded, so a search typed in capitals matches an address in small
// letters.
Seconds ProgramSession::search_from_first_page(const std::string& text, int found_at) {
  open_search_box(text);
  const std::string folded = fold_ascii_case(text);
  auto answered = [&] {
    if (found_at == 0) return shows_at(*session_, 4, 10, kNotFound);
    return counter_shows(found_at) &&
           fold_ascii_case(session_->row_text(kFirstPageBottom)).find(folded) != std::string::npos;
  };
  const Seconds seconds =
      seconds_until(*session_, e2e::keys::kEnter, answered, "the search's answer");
  if (found_at == 0) {
    // The failure line stands for a second, then the page comes back.
    expect_screen(
        *session_, [&] { return !shows_at(*session_, 4, 10, kNotFound); }, "the page again");
    session_->settle(milliseconds{50});
  } else {
    back_to_first_page();
  }
  return seconds;
}

void ProgramSession::back_to_first_page() {
  session_->type(e2e::keys::kHome);
  expect_screen(
      *session_, [&] { return counter_shows(kFirstPageBottom); }, "the first page");
  session_->settle(milliseconds{50});
}

// Stays on the page found, unlike search_from_first_page. The counter is all it looks at, so
// `found_at` must differ from the record shown before the search.
void ProgramSession::search_once(const std::string& text, int found_at) {
  open_search_box(text);
  session_->type(e2e::keys::kEnter);
  expect_screen(
      *session_, [&] { return counter_shows(found_at); }, "the search's answer", kWorkTimeout);
  session_->settle(milliseconds{50});
}

}  // namespace kyn::bench
