// Menu entry 2 in its three phases: the dialogue, the scan and the result
// view on "KYN-DEPT.RND". Nothing is written before the last code is
// accepted; the view opens the result file only once the scan has put it
// in place whole.
#include "departments/department_extraction.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/colors.h"
#include "departments/extraction_dialogue.h"
#include "departments/extraction_echo.h"
#include "lists/extraction.h"
#include "lists/extraction_files.h"
#include "records/record_file.h"
#include "widgets/record_view.h"
#include "widgets/waiting_line.h"

namespace kyn {
namespace {

constexpr std::string_view kExitLabel = " [Esc] EXIT   ";
// The view's drawing at the start, then its keys until Esc. The position
// shows 0 until the first redraw.
void show_result(Console& console, RecordFile& result) {
  console.clear_screen();
  RecordView view(console, result);
  console.locate(24, 10);
  console.set_color(kBlack, kLightGrey);
  console.put_text(kExitLabel);
  console.locate(24, 1);
  console.put_number(view.bottom_record());
  console.set_color(kBrightWhite, kRed);
  console.locate(25, 1);
  console.put_text(kRecordViewKeyBar);
  view.draw_first_page();
  view.run();
}

}  // namespace

void run_department_extraction(Console& console, const DepartmentTable& table,
                               const std::filesystem::path& list_file) {
  const std::optional<std::vector<std::string>> codes = ask_for_department_codes(console, table);
  if (!codes) return;  // left with Esc: nothing written, back to the menu
  ExtractionEcho echo(console);
  WaitingLine waiting(console);
  extract_departments(*codes, {&echo}, &waiting, list_file);
  RecordFile result(kExtractRecordsName);
  show_result(console, result);
}

}  // namespace kyn
