#include "widgets/record_view.h"

#include <algorithm>
#include <string>

#include "core/colors.h"
#include "core/terminal.h"

namespace kyn {
namespace {

constexpr std::int32_t kPageRows = 23;

}  // namespace

RecordView::RecordView(Console& console, RecordFile& file)
    : console_(console), file_(file), record_count_(file.record_count()) {}

// Each record fills exactly one row: 80 characters and a line end.
void RecordView::draw_first_page() {
  file_.read_record(1);
  bottom_record_ = 0;
  console_.set_color(kBrightWhite, kBlue);
  console_.locate(1, 1);
  while (bottom_record_ < kPageRows) {
    if (file_.at_end()) {
      file_.read_record(1);
      return;
    }
    ++bottom_record_;
    console_.put_line(file_.read_record(bottom_record_));
  }
}

void RecordView::run() {
  for (;;) {
    const std::string key = console_.wait_for_key();
    if (key == keys::kEsc) return;
    act_on_key(key);
    redraw();
  }
}

void RecordView::act_on_key(const std::string& key) {
  if (key == keys::kDown) {
    if (exists(bottom_record_ + 1)) ++bottom_record_;
  } else if (key == keys::kUp) {
    bottom_record_ = std::max(bottom_record_ - 1, kPageRows);
  } else if (key == keys::kPageDown) {
    if (exists(bottom_record_ + kPageRows)) {
      bottom_record_ += kPageRows;
    } else if (exists(bottom_record_ + 1)) {
      ++bottom_record_;
    }
  } else if (key == keys::kPageUp) {
    bottom_record_ = std::max(bottom_record_ - kPageRows, kPageRows);
  } else if (key == keys::kHome) {
    bottom_record_ = kPageRows;
  } else if (key == keys::kEnd) {
    bottom_record_ = record_count_;
  }
}

// A record exists when reading it does not go beyond the end of the file.
bool RecordView::exists(std::int32_t record) {
  file_.read_record(record);
  return !file_.at_end();
}

// A page that would start before record 1 is not drawn. The keys typed
// ahead are dropped after each row, so a held-down key moves the page only
// as fast as it can be drawn.
void RecordView::redraw() {
  if (bottom_record_ - (kPageRows - 1) < 1) return;
  console_.locate(1, 1);
  console_.set_color(kBrightWhite, kBlue);
  for (std::int32_t record = bottom_record_ - (kPageRows - 1); record <= bottom_record_; ++record) {
    console_.put_line(file_.read_record(record));
    console_.flush_keys();
  }
  counter_.update(console_, bottom_record_);
}

}  // namespace kyn
