// Waiting on what a program in a pseudo-terminal shows, as a user waits:
// a key is written, then the screen is read back until it shows the
// answer. A screen that does not come in time ends the run with the screen
// as it stood, never a hang.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "e2e/pty_session.h"

namespace kyn::bench {

using Seconds = double;
using Condition = std::function<bool()>;

inline constexpr std::chrono::milliseconds kScreenTimeout{10'000};
// For the work of a whole pass over a large list.
inline constexpr std::chrono::milliseconds kWorkTimeout{300'000};

// Waits until `shown` holds; throws naming `what` after `timeout`.
void expect_screen(e2e::PtySession& session, const Condition& shown, std::string_view what,
                   std::chrono::milliseconds timeout = kScreenTimeout);

// Writes `keys`, then waits as expect_screen does; the seconds from the
// write to the screen showing it.
Seconds seconds_until(e2e::PtySession& session, std::string_view keys, const Condition& shown,
                      std::string_view what, std::chrono::milliseconds timeout = kWorkTimeout);

// Reads the program's output for `duration`, whatever it shows.
void keep_reading(e2e::PtySession& session, std::chrono::milliseconds duration);

// Whether `row` shows `utf8` from `column` on (columns count from 1).
bool shows_at(const e2e::PtySession& session, int row, int column, std::string_view utf8);

// The main menu as a user sees it complete: its title, its last entry and
// the frame's bottom corners, the last cells drawn.
bool main_menu_complete(const e2e::PtySession& session);

}  // namespace kyn::bench
