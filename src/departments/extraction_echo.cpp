#include "departments/extraction_echo.h"

#include <algorithm>

namespace kyn {
namespace {

// Shown while the scan runs, at the console's pace of about 60 a second.
constexpr std::chrono::microseconds kShowInterval{16'667};

}  // namespace

ExtractionEcho::ExtractionEcho(Console& console)
    : console_(console), last_shown_(std::chrono::steady_clock::now()) {}

void ExtractionEcho::write_hit(const ExtractionHit& hit) {
  if (held_ == kHeld)
    first_ = (first_ + 1) % kHeld;  // the oldest would scroll away unseen
  else
    ++held_;
  std::copy(hit.record.begin(), hit.record.end(), lines_[(first_ + held_ - 1) % kHeld].begin());
  const auto now = std::chrono::steady_clock::now();
  if (now - last_shown_ >= kShowInterval) {
    write_out();
    console_.present();
    last_shown_ = now;
  }
}

void ExtractionEcho::write_out() {
  for (int i = 0; i < held_; ++i)
    console_.put_line(
        std::string_view(lines_[(first_ + i) % kHeld].data(), RecordFile::kRecordLength));
  first_ = 0;
  held_ = 0;
}

}  // namespace kyn
