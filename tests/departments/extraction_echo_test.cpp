// The hits of an extraction as the console shows them while the scan runs.
#include "departments/extraction_echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/still_clock.h"
#include "lists/extraction.h"
#include "lists/list_conversion.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_pattern.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

class ExtractionEchoTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
  StillClock clock_;
  HeadlessTerminal terminal_{clock_};
  Console console_{terminal_, clock_};
};

// Each hit is put_line'd in the colours in force. Whatever the screen held
// and wherever the cursor stood, the screen the scan leaves is the one that
// writing every hit's record in turn gives.
TEST_F(ExtractionEchoTest, every_hit_is_written_as_a_line_of_the_screen) {
  for (const int hits : {0, 1, 3, 23, 24, 25, 100, 2000}) {
    for (const int start_row : {1, 10, 24}) {
      SCOPED_TRACE(std::to_string(hits) + " hits from row " + std::to_string(start_row));
      std::vector<std::string> lines;
      for (int n = 1; n <= hits; ++n) {
        lines.push_back("   hit" + std::to_string(n) + "@qrt.kyn.example" +
                        std::string(static_cast<std::size_t>(n % 40), ' ') + "|" +
                        std::to_string(n));
        lines.push_back("   miss" + std::to_string(n) + "@bx.kyn.example");
      }
      write_file(kListFileName, records_of(lines));

      StillClock reference_clock;
      HeadlessTerminal reference_terminal{reference_clock};
      Console reference{reference_terminal, reference_clock};
      for (Console* console : {&console_, &reference}) {
        fill_with_pattern(*console, PatternCharacters::kLetters);
        console->locate(start_row, 1);
        console->set_color(15, 1);
      }
      for (int n = 1; n <= hits; ++n) reference.put_line(padded_record(lines[2 * n - 2]));

      ExtractionEcho echo(console_);
      ASSERT_EQ(extract_departments({"qrt"}, {&echo}), hits);
      for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(row_bytes(console_, row), row_bytes(reference, row)) << "row " << row << "\n"
                                                                       << screen_dump(console_);
        for (int column = 1; column <= 80; ++column)
          ASSERT_EQ(console_.cell_attr(row, column), reference.cell_attr(row, column))
              << row << "," << column;
      }
      EXPECT_EQ(console_.cursor_row(), reference.cursor_row());
      EXPECT_EQ(console_.cursor_column(), reference.cursor_column());
    }
  }
}

}  // namespace
}  // namespace kyn::testing
