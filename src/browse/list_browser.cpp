#include "browse/list_browser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "browse/letter_jump.h"
#include "browse/list_too_small_screen.h"
#include "browse/text_search.h"
#include "console/colors.h"
#include "lists/list_conversion.h"
#include "text/ascii_case.h"
#include "widgets/help_window.h"
#include "widgets/page_keys.h"
#include "widgets/record_counter.h"
#include "widgets/record_view.h"
#include "widgets/title_line.h"

namespace kyn {
namespace {

constexpr int kStatusRow = 24;
constexpr int kTitleRow = 25;
constexpr int kListForeground = kBrightWhite;
constexpr int kListBackground = kBlue;
constexpr int kHighlightForeground = kLightMagenta;

// The hot-key labels of row 24 from column 10: text, foreground, background.
struct Label {
  std::string_view text;
  int foreground;
  int background;
};
constexpr Label kHotKeys[] = {
    {" [F1] ", kBlack, kGreen},  // help
    {"H", kBrightWhite, kGreen},
    {"ELP ", kBlack, kGreen},
    {" [F2] ", kBlack, kRed},  // search
    {"S", kBrightWhite, kRed},
    {"earch ", kBlack, kRed},
    {" [Enter] More ", kBlack, kMagenta},    // repeat the search
    {" [Esc] EXIT   ", kBlack, kLightGrey},  // leave
};

// One run of the browser: the page position, the search state and the
// list file live exactly as long as this.
class BrowserRun {
 public:
  BrowserRun(Console& console, const Contact& contact, const std::filesystem::path& list_file,
             double speed)
      : console_(console), contact_(contact), list_file_(list_file), speed_(speed) {}

  void run() {
    const std::string title = restart_random_and_restore_title(console_);
    list_.open(list_file_);
    if (!holds_a_list(list_.length_in_bytes())) {
      show_list_too_small_screen(console_, list_, contact_);
      return;
    }
    draw_status_rows(title);
    record_count_ = list_.record_count();
    write_page();
    while (true) {
      const std::string key = console_.wait_for_key();
      if (key == keys::kEsc) break;
      if (key.size() >= 2 && key.front() == '\0') {
        act_on_extended_key(key);
        redraw_page();
      } else if (key == keys::kEnter) {
        if (search_used_) search(SearchMode::kRepeat);
        redraw_page();
      } else {
        letter_jump(key);
      }
      counter_.update(console_, bottom_record_);
    }
    list_.close();
  }

 private:
  void draw_status_rows(const std::string& title) {
    console_.locate(kStatusRow, 10);
    for (const Label& label : kHotKeys) {
      console_.set_color(label.foreground, label.background);
      console_.put_text(label.text);
    }
    counter_.draw(console_, bottom_record_);
    console_.locate(kTitleRow, 10);
    console_.put_text(title);
    console_.put_text(std::string(34, ' '));
  }

  void act_on_extended_key(const std::string& key) {
    const auto exists = [this](std::int64_t record) { return record <= record_count_; };
    if (const auto moved = moved_by_page_key(key, bottom_record_, exists)) {
      bottom_record_ = *moved;
    } else if (key == keys::kEnd) {
      move_to(record_count_);
    } else if (key == keys::kF1) {
      HelpWindow::show(console_, SaveMode::kCallerRepaints, kListBackground);
    } else if (key == keys::kF2) {
      search(SearchMode::kNew);
      search_used_ = true;
    }
  }

  // The page never starts before record 1.
  void move_to(std::int32_t record) { bottom_record_ = std::max(record, kPageRecords); }

  void search(SearchMode mode) {
    const SearchState after =
        TextSearch(console_, list_, speed_).run(mode, {search_text_, bottom_record_});
    search_text_ = after.text;
    move_to(after.bottom_record);
  }

  void letter_jump(const std::string& key) {
    const std::optional<std::uint8_t> letter = jump_letter(key);
    if (!letter) return;
    set_list_colors();
    draw_going_to(console_, *letter);
    const std::int32_t found = find_jump_record(list_, bottom_record_, *letter);
    if (found == 0) {
      draw_cant_find(console_, *letter);
      return;
    }
    move_to(found);
    write_page();
  }

  // Every drawing reads the page from the file again. The first page and
  // the page a letter jump lands on are written as they stand in the file.
  // A redraw also shows the first occurrence of the search text in each row
  // in light magenta and drops the keys typed ahead after each row, so a
  // held-down key cannot pile up redraws.
  void write_page() { draw_record_page(console_, list_, bottom_record_); }
  void redraw_page() {
    draw_record_page(console_, list_, bottom_record_, [this](std::string_view record) {
      if (search_text_) highlight_search_text(record, *search_text_);
      console_.flush_keys();
    });
  }

  // The cursor waits on the record's own row, so a column alone lands the
  // highlight there.
  void highlight_search_text(std::string_view record, const std::string& text) {
    const std::size_t at = fold_ascii_case(record).find(text);
    if (at == std::string::npos) return;
    console_.locate_column(static_cast<int>(at) + 1);
    console_.set_color(kHighlightForeground);
    console_.put_text(record.substr(at, text.size()));
    console_.set_color(kListForeground);
  }

  void set_list_colors() { console_.set_color(kListForeground, kListBackground); }

  Console& console_;
  const Contact& contact_;
  const std::filesystem::path& list_file_;
  const double speed_;
  ListFile list_;
  SearchText search_text_;
  bool search_used_ = false;
  std::int32_t bottom_record_ = kPageRecords;
  std::int32_t record_count_ = 0;
  RecordCounter counter_;
};

}  // namespace

void run_list_browser(Console& console, const Contact& contact, double speed,
                      const std::filesystem::path& list_file) {
  BrowserRun(console, contact, list_file, speed).run();
}

}  // namespace kyn
