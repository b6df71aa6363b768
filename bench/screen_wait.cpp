/*
 * Every wait here ends in the session's wait_until: expect_screen turns its false result into an
 * exception, and seconds_until times a key through expect_screen, so a timeout throws instead of
 * giving a figure.
 */
#include "screen_wait.h"

#include <stdexcept>

namespace kyn::bench {

void expect_screen(e2e::PtySession& session, const Condition& shown, std::string_view what,
                   std::chrono::milliseconds timeout) {
  if (session.wait_until(shown, timeout)) return;
  throw std::runtime_error("the terminal did not show " + std::string(what) + " in time\n" +
                           session.screen_dump());
}

Seconds seconds_until(e2e::PtySession& session, std::string_view keys, const Condition& shown,
                      std::string_view what, std::chrono::milliseconds timeout) {
  // Started before the keys are written, so the write itself counts in the figure.
  const auto start = std::chrono::steady_clock::now();
  session.type(keys);
  expect_screen(session, shown, what, timeout);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

void keep_reading(e2e::PtySession& session, std::chrono::milliseconds duration) {
  // The condition never holds, so no screen ends the wait early; the false result is expected and
  // dropped.
  session.wait_until([] { return false; }, duration);
}

bool shows_at(const e2e::PtySession& session, int row, int column, std::string_view utf8) {
  // Takes the rest of the row, both ends included: column 10 of 80 gives 71 columns. Whatever
  // follows `utf8` is ignored.
  return session.text_at(row, column, session.columns() + 1 - column).starts_with(utf8);
}

bool main_menu_complete(const e2e::PtySession& session) {
  return shows_at(session, 2, 10, "E-mail list of ALL employees at KYN (Dremla, Varnok, etc.)") &&
         shows_at(session, 18, 13, " 4   EXIT PROGRAM") &&
         session.cell(25, 1).code_point == U'\u255A' &&
         session.cell(25, 80).code_point == U'\u255D';
}

}  // namespace kyn::bench
