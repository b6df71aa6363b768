// How far an import is, on stderr, on one line it writes over: only where
// stderr is a terminal and the import has taken more than a second, so a
// quick import and a scheduled job's log show nothing of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "lists/import/source_record.h"

namespace kyn {

class TerminalProgress final : public ImportProgress {
 public:
  using Clock = std::chrono::steady_clock;

  // On stderr, where it is a terminal, by the steady clock.
  TerminalProgress();
  // On `out`, shown only where `terminal`, by `now`.
  TerminalProgress(std::FILE* out, bool terminal, std::function<Clock::time_point()> now);

  void read_so_far(std::int64_t records, std::int64_t pages) override;
  // The line taken away, so that a message can stand where it was.
  void clear();

 private:
  std::FILE* out_;
  bool terminal_;
  std::function<Clock::time_point()> now_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace kyn
