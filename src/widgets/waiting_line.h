// Row 25 while the program waits for another run of it to finish putting
// its files in place in the same directory: after a moment of waiting it
// says so there, and puts the row back as it stood once the turn comes.
// A termination signal that comes meanwhile ends the wait.
#pragma once

#include "console/console.h"
#include "records/directory_lock.h"
#include "widgets/cell_snapshot.h"

namespace kyn {

class WaitingLine final : public TurnObserver {
 public:
  explicit WaitingLine(Console& console) : console_(console) {}
  void waiting_for_another_run() override;
  void still_waiting() override;
  void turn_came() override;

 private:
  Console& console_;
  CellSnapshot row_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace kyn
