// The hits of an extraction as the console shows them while the scan runs:
// every hit's record put_line'd in the colours in force, so the user
// watches them scroll by.
#pragma once

#include <array>
#include <chrono>
#include <string_view>

#include "console/console.h"
#include "lists/extraction.h"
#include "records/record_file.h"

namespace kyn {

// A line with 24 more after it has left rows 1-24 again, so the last 24
// are held and written out just before the screen is shown (about 60 times
// a second while the scan runs) and at its end: every screen shown, and
// the screen the scan leaves, is the one that writing each line at once
// would give, without scrolling the screen once for every hit of a long
// list.
class ExtractionEcho final : public ExtractionWriter {
 public:
  explicit ExtractionEcho(Console& console);
  void write_hit(const ExtractionHit& hit) override;
  void finish() override { write_out(); }

 private:
  static constexpr int kHeld = 24;  // rows 1-24 scroll

  void write_out();

  Console& console_;
  std::array<std::array<char, RecordFile::kRecordLength>, kHeld> lines_{};
  int first_ = 0;
  int held_ = 0;
  std::chrono::steady_clock::time_point last_shown_;
};

}  // namespace kyn
