/*
 * Saves the cursor, the colours and the bottom row, lays a red notice over that row and later puts
 * everything back. turn_came relies on what waiting_for_another_run saved; still_waiting breaks
 * off the wait by throwing.
 */
#include "widgets/waiting_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/colors.h"
#include "console/termination_signal.h"

namespace kyn {
namespace {

constexpr std::string_view kWaiting =
    " waiting for another KYN-LIST in this directory to finish writing its files";

}  // namespace

void WaitingLine::waiting_for_another_run() {
  cursor_row_ = console_.cursor_row();
  cursor_column_ = console_.cursor_column();
  foreground_ = console_.foreground();
  background_ = console_.background();
  row_.capture(console_, 25, 1, 25, 80);
  std::string line(kWaiting);
  // The notice has 75 characters; five blanks fill it up so that red covers the whole row.
  line.resize(80, ' ');
  console_.locate(25, 1);
  console_.set_color(kBrightWhite, kRed);
  console_.put_text(line);
  console_.present();
}

void WaitingLine::still_waiting() {
  if (const int signal_number = pending_termination_signal())
    throw TerminationRequested{signal_number};
}

void WaitingLine::turn_came() {
  row_.restore(console_);
  // A saved column past the last cell is held to 80.
  console_.locate(cursor_row_, std::min(cursor_column_, 80));
  console_.set_color(foreground_, background_);
  console_.present();
}

}  // namespace kyn
