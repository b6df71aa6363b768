#include "widgets/record_view.h"

#include <algorithm>
#include <string>

#include "console/colors.h"
#include "console/terminal.h"
#include "widgets/page_keys.h"

namespace kyn {

// Each record fills its row exactly and the next one wraps onto the next
// row, so the cursor waits at the end of each row for `after_row`, and the
// page leaves row 24 alone.
void draw_record_page(Console& console, RecordFile& file, std::int32_t bottom_record,
                      const AfterRecordRow& after_row) {
  console.locate(1, 1);
  console.set_color(kBrightWhite, kBlue);
  for (std::int32_t record = bottom_record - (kPageRecords - 1); record <= bottom_record;
       ++record) {
    const std::string text = file.read_record(record);
    console.put_text(text);
    if (after_row) after_row(text);
  }
}

RecordView::RecordView(Console& console, RecordFile& file)
    : console_(console), file_(file), record_count_(file.record_count()) {}

// Each record fills exactly one row: 80 characters and a line end.
void RecordView::draw_first_page() {
  file_.read_record(1);
  bottom_record_ = 0;
  console_.set_color(kBrightWhite, kBlue);
  console_.locate(1, 1);
  while (bottom_record_ < kPageRecords && !file_.at_end()) {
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
  const auto exists = [this](std::int32_t record) { return this->exists(record); };
  if (const auto moved = moved_by_page_key(key, bottom_record_, exists)) {
    bottom_record_ = *moved;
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
  if (bottom_record_ - (kPageRecords - 1) < 1) return;
  draw_record_page(console_, file_, bottom_record_,
                   [this](std::string_view) { console_.flush_keys(); });
  counter_.update(console_, bottom_record_);
}

}  // namespace kyn
