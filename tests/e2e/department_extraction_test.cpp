// Menu entry 2 on the sample list through a real terminal: two codes, the
// three files on disk, the result view with its status rows and keys, and
// Esc back to the main menu.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kyn::e2e {
namespace {

constexpr std::string_view kCountPrompt =
    "Enter number of above type strings you will extract (1-20)? ";
constexpr std::string_view kCodePrompt = "Enter letter string for e-mail Dept. following @? ";
// Fills the 80 cells of row 25 but is 84 bytes long, since each arrow takes three bytes. The
// comparisons therefore give the width as 80 and not as size().
constexpr std::string_view kKeyBar =
    " [\u2193\u2191] [Page Up/Down] to Scroll               [Esc] to Exit                      ";

// For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
// is empty.
std::string without_trailing_blanks(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // The test for npos is needed: substr would throw when asked to start there.
  return first == std::string::npos ? "" : without_trailing_blanks(text.substr(first));
}

// The three files as the extraction's steps write them for these patterns.
struct Extraction {
  std::string cc, lst, rnd;
  std::vector<std::string> result;  // the records of KYN-DEPT.RND
};

// Works out the expected files from the list without running the program. Records are the outer
// loop, so hits come in the order of the list and not of the codes typed, and a record that holds
// two patterns counts as two hits.
Extraction extraction_of(const std::vector<std::string>& records,
                         const std::vector<std::string>& patterns) {
  Extraction out;
  int hits = 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (const std::string& pattern : patterns) {
      if (records[r].find(pattern) == std::string::npos) continue;
      // The first record has none before it and gets 80 blanks, so each hit still adds exactly 160
      // bytes to the RND text.
      const std::string before = r > 0 ? records[r - 1] : std::string(80, ' ');
      ++hits;
      out.lst +=
          without_trailing_blanks(before) + "\r\n" + without_trailing_blanks(records[r]) + "\r\n";
      out.rnd += before + records[r];
      out.result.push_back(before);
      out.result.push_back(records[r]);
      // Each address is followed by a comma and a blank, the last one too, and every third hit
      // also ends the line: hits 3, 6 and 9 are followed by ", " and CRLF.
      out.cc += trimmed(records[r]) + ", " + (hits % 3 == 0 ? "\r\n" : "");
    }
  }
  return out;
}

class EndToEndExtraction : public WithSampleList {};

TEST_F(EndToEndExtraction, two_departments_from_the_sample_list) {
  // The codes typed below are "qrt" and "bx"; the @ and the dot around them keep the letters from
  // matching inside a name or a longer code.
  const Extraction expected = extraction_of(records_, {"@qrt.", "@bx."});
  // The test reads result[22] and later expects End to move, so one page of 23 records would not
  // do.
  ASSERT_GT(expected.result.size(), 23u) << "the sample has more than a page of qrt and bx";

  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("2");
  ASSERT_TRUE(session.wait_until([&] {
    return session.text_at(6, 1, static_cast<int>(kCountPrompt.size())) == kCountPrompt;
  })) << session.screen_dump();
  EXPECT_EQ(session.row_text(1).substr(0, 61),
            "Make E-mail address list by department from KYN Employee list");
  EXPECT_TRUE(cells_coloured(session, 1, 1, 80, 15, 1));

  // The count of 2 makes the program ask for a code twice, first in row 7 and, after the line
  // naming the first department, again in row 9.
  session.type("2\r");
  ASSERT_TRUE(session.wait_for_text(7, 1, kCodePrompt)) << session.screen_dump();
  session.type("qrt\r");
  ASSERT_TRUE(session.wait_for_text(8, 1, "qrt = Hjortronl\u00e4ra")) << session.screen_dump();
  // The name is 18 cells wide although the "ä" makes it 19 bytes in UTF-8.
  EXPECT_TRUE(cells_coloured(session, 8, 1, 18, 11, 1));
  ASSERT_TRUE(session.wait_for_text(9, 1, kCodePrompt)) << session.screen_dump();
  session.type("bx\r");

  // The view: the first page of hits and their records before, the status rows.
  ASSERT_TRUE(session.wait_until([&] {
    // Key bar, counter and last row are waited for together, so that the row checks below do not
    // read a page that is half drawn. The counter of this view starts at 0.
    return session.text_at(25, 1, 80) == kKeyBar && session.text_at(24, 1, 3) == " 0 " &&
           session.row_text(23) == cp437::to_utf8(expected.result[22]);
  })) << session.screen_dump();
  for (int row = 1; row <= 23; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(session.row_text(row),
              cp437::to_utf8(expected.result[static_cast<std::size_t>(row - 1)]));
    EXPECT_TRUE(cells_coloured(session, row, 1, 80, 15, 1));
  }
  EXPECT_EQ(session.text_at(24, 10, 14), " [Esc] EXIT   ");
  EXPECT_TRUE(cells_coloured(session, 24, 1, 3, 0, 7));
  EXPECT_TRUE(cells_coloured(session, 24, 4, 6, 15, 1));
  EXPECT_TRUE(cells_coloured(session, 24, 10, 14, 0, 7));
  EXPECT_TRUE(cells_coloured(session, 24, 24, 57, 15, 1));
  EXPECT_TRUE(cells_coloured(session, 25, 1, 80, 15, 4));

  // The files are in place once the view shows them.
  EXPECT_EQ(dir_.read("KYN-DEPT.CC"), expected.cc);
  EXPECT_EQ(dir_.read("KYN-DEPT.LST"), expected.lst);
  EXPECT_EQ(dir_.read("KYN-DEPT.RND"), expected.rnd);
  // The other expectations are computed, so this literal ties them to known bytes of the sample.
  // The first hit is a bx address although qrt was typed first, which shows the order of the list.
  EXPECT_EQ(expected.cc.substr(0, 31), "gudrun.blaman@bx.kyn.example, j");

  // End: the last page and its position.
  const int count = static_cast<int>(expected.result.size());
  const std::string position = counter_text(count);
  session.type(keys::kEnd);
  ASSERT_TRUE(session.wait_until([&] {
    return session.text_at(24, 1, static_cast<int>(position.size())) == position;
  })) << session.screen_dump();
  for (int row = 1; row <= 23; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // Row 23 shows the last record: with 30 records row 1 is index 7 and row 23 is index 29.
    EXPECT_EQ(session.row_text(row),
              cp437::to_utf8(expected.result[static_cast<std::size_t>(count - 23 + row - 1)]));
  }
  EXPECT_TRUE(cells_coloured(session, 24, 1, static_cast<int>(position.size()), 0, 7));

  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  // The two checks that follow look for text that must be gone. They mean something only once the
  // screen is at rest, as the menu may appear before the old status rows are cleared.
  session.settle(std::chrono::milliseconds(100), std::chrono::seconds(1));
  EXPECT_FALSE(session.screen_contains("[Esc] EXIT")) << session.screen_dump();
  EXPECT_FALSE(session.screen_contains("Page Up/Down")) << session.screen_dump();
  constexpr std::string_view kEntry = "  EXTRACT EMPLOYEE E-MAIL ADDRESSES BY DEPARTMENT";
  EXPECT_EQ(session.text_at(10, 16, static_cast<int>(kEntry.size())), kEntry);
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
  EXPECT_TRUE(terminal_given_back(session));
  EXPECT_EQ(dir_.read("KYN-DEPT.RND"), expected.rnd);
}

// Esc on an empty answer line goes back to the main menu from any question
// of the dialogue, with no file written and the earlier ones untouched.
TEST_F(EndToEndExtraction, esc_on_an_empty_answer_goes_back_to_the_menu_at_every_question) {
  // Each set of answers leads to the question the Esc is tried on: a count of 2 leaves a second
  // code to ask for after qrt, and xyz is a code the program does not know.
  const struct {
    const char* question;
    std::vector<std::string> answers;  // each typed with Enter before the Esc
    std::string waiting_for;           // the question then on the screen
  } cases[] = {
      {"the count", {}, std::string(kCountPrompt)},
      {"a code", {"2", "qrt"}, std::string(kCodePrompt)},
      {"search anyway y/n", {"1", "xyz"}, "Search for this anyway y/n? "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    // Known contents, written anew for each case, let the last check tell an untouched file from
    // one that was emptied or rewritten.
    for (const char* name : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"})
      dir_.write(name, "earlier");
    PtySession session(kyn_list_program(), dir_.path());
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    session.type("2");
    ASSERT_TRUE(session.wait_for_text_anywhere(kCountPrompt)) << session.screen_dump();
    for (const std::string& answer : c.answers) session.type(answer + "\r");
    // The code prompt is on the screen already after the count is answered, so the question alone
    // would not show that the dialogue has got as far as the last answer. That answer must be
    // visible too.
    ASSERT_TRUE(session.wait_until([&] {
      return session.screen_dump().find(c.waiting_for) != std::string::npos &&
             (c.answers.empty() ||
              session.screen_dump().find(c.answers.back()) != std::string::npos);
    })) << session.screen_dump();
    session.type("abc\x1b");  // Esc clears the text typed
    session.type("\x1b");     // and on the empty line leaves
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    for (const char* name : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"})
      EXPECT_EQ(dir_.read(name), "earlier") << name;
    session.type("4");
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  }
}

}  // namespace
}  // namespace kyn::e2e
