/*
 * Lays out the lists the end-to-end tests start from and runs the program on them. The expected
 * records come from list_records, which both list_file_of and the WithSampleList fixture build on,
 * so they are worked out without running the program.
 */
#include "e2e/program_fixtures.h"

#include <cstdio>

#include "support/list_fixtures.h"
#include "support/temp_dir.h"
#include "text/number_text.h"

namespace kyn::e2e {

PipedRun run_kyn_list(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
  return run_without_terminal(kyn_list_program(), dir, {}, kDefaultTimeout, arguments);
}

void with_sample_list(const ScratchDir& dir) {
  const std::string sample = kyn::testing::read_file(sample_list_path());
  dir.write("E-MAIL.KYN", sample);
  dir.write("KYN-LIST.RND", list_file_of(sample));
}

void WithSampleList::SetUp() {
  const std::string sample = kyn::testing::read_file(sample_list_path());
  ASSERT_FALSE(sample.empty()) << sample_list_path();
  records_ = list_records(sample);
  dir_.write("E-MAIL.KYN", sample);
}

bool wait_for_main_menu(PtySession& session, std::chrono::milliseconds timeout) {
  return session.wait_until(
      [&] {
        // The frame's bottom corners are the last cells of the screen drawn.
        return session.rows() >= 25 && session.text_at(2, 10, 58) == kMenuTitle &&
               session.text_at(18, 13, 17) == " 4   EXIT PROGRAM" &&
               session.cell(25, 1).code_point == U'\u255A' &&
               session.cell(25, 80).code_point == U'\u255D';
      },
      timeout);
}

std::string generated_list(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) {
    // Up to n = 999 a line takes 64 characters with its CR LF, which leaves room here for wider
    // numbers.
    char line[81];
    std::snprintf(line, sizeof line,
                  "Employee %03d, Unit %02d          employee.%03d@dept%02d.kyn.example\r\n", n,
                  n % 7, n, n % 7);
    text += line;
  }
  return text;
}

std::vector<std::string> list_records(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> records;
  while (!text.empty()) {
    const auto end = text.find("\r\n");
    // Without a final CR LF, end is npos and the rest of the text is the last record; "a\r\n\r\nb"
    // gives three records, the middle one all blanks.
    std::string line(text.substr(0, end));
    line.resize(80, ' ');
    records.push_back(std::move(line));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return records;
}

std::string list_file_of(std::string_view text) {
  return kyn::testing::records_of(list_records(text));
}

std::string counter_text(int record) {
  return number_text(record);
}

}  // namespace kyn::e2e
