// The page view of a record file that the department extraction and the
// census show their results in: 23 records a page on rows 1-23 in bright
// white on blue, `bottom_record` the one on row 23, its number at row 24,
// column 1. The caller draws its own status rows and the key bar, in its
// own colours. The list browser, which takes its own keys, draws its pages
// as this view does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "records/record_file.h"
#include "widgets/record_counter.h"

namespace kyn {

// The key bar of row 25, 80 characters; characters 25 and 24 are the
// arrows down and up. Written without a line end, so the page never scrolls.
inline constexpr std::string_view kRecordViewKeyBar =
    " [\x19\x18] [Page Up/Down] to Scroll               [Esc] to Exit                      ";
static_assert(kRecordViewKeyBar.size() == 80, "the key bar fills row 25");

// Called once a record's row is written, with the record, while the cursor
// still waits at the end of that row: a column alone places a write on it.
using AfterRecordRow = std::function<void(std::string_view record)>;

// Rows 1-23: the 23 records up to `bottom_record`, each read from `file`
// again and filling its row, in bright white on blue. `after_row` may write
// over the row in other colours, as long as it leaves bright white on blue
// in force.
void draw_record_page(Console& console, RecordFile& file, std::int32_t bottom_record,
                      const AfterRecordRow& after_row = {});

class RecordView {
 public:
  // Takes the file's record count now; the file must stay open and
  // outlive the view.
  RecordView(Console& console, RecordFile& file);

  // Records from 1 on from row 1, until 23 are shown or a read goes beyond
  // the end (that read shows as one blank row). With 23 records or more the
  // bottom record is 23; with fewer, one more than the records shown.
  void draw_first_page();
  // Moves the page by the keys until Esc: Up, Down, Page Up, Page Down,
  // Home and End, never past the last record nor before the first page.
  void run();

  std::int32_t bottom_record() const { return bottom_record_; }

 private:
  void act_on_key(const std::string& key);
  bool exists(std::int32_t record);
  void redraw();

  Console& console_;
  RecordFile& file_;
  std::int32_t record_count_;
  std::int32_t bottom_record_ = 0;
  RecordCounter counter_;
};

}  // namespace kyn
