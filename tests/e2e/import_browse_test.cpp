// The list an import writes, browsed through a real terminal: it is in the
// order the letter jump goes, so each letter typed brings the first person
// of that initial to the bottom row, the national letters too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "text/cp437.h"

namespace kyn::e2e {
namespace {

// Surnames of every initial the test jumps to, given in no order.
const char* const kSurnames[] = {"\u00d6berg", "Zetter", "\u00c5ker", "Berg",    "\u00c4ng",
                                 "Abel",       "Vall",   "\u00d6st",  "\u00c5s", "Ek"};

std::string people_csv() {
  std::string csv = "Last name;First name;E-mail\r\n";
  for (int n = 0; n < 40; ++n)
    for (const char* surname : kSurnames)
      csv += std::string(surname) + ";Person" + std::to_string(n) + ";p" + std::to_string(n) + "." +
             std::to_string(csv.size()) + "@qrt.kyn.example\r\n";
  return csv;
}

TEST(EndToEndImport, the_imported_list_is_browsed_and_each_letter_jumps_to_its_first_person) {
  ScratchDir dir;
  // The settings of the directory itself: its list is made here.
  dir.write("kyn-list.toml", "[import]\nlocale = \"sv\"\n");
  dir.write("people.csv", people_csv());
  const PipedRun imported = run_without_terminal(kyn_list_program(), dir.path(), {},
                                                 kDefaultTimeout, {"--import", "people.csv"});
  ASSERT_EQ(imported.status, (ExitStatus{0, 0})) << imported.stderr_bytes;
  const std::vector<std::string> records = list_records(dir.read("E-MAIL.KYN"));
  ASSERT_EQ(records.size(), 23u + 2u * 400u);

  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("1");
  ASSERT_TRUE(session.wait_until([&] { return session.text_at(24, 1, 4) == " 23 "; }))
      << session.screen_dump();
  // In the order of the list: A to Z, then Å, Ä and Ö.
  for (const char* letter : {"\u00c5", "A", "\u00d6", "Z", "\u00c4", "E"}) {
    SCOPED_TRACE(letter);
    const char byte = cp437::from_utf8(letter)[0];
    const auto first = std::find_if(records.begin() + 23, records.end(),
                                    [&](const std::string& record) { return record[0] == byte; });
    ASSERT_NE(first, records.end());
    const int record = static_cast<int>(first - records.begin()) + 1;
    session.type(letter);
    const std::string counter = counter_text(record);
    ASSERT_TRUE(session.wait_until([&] {
      return session.text_at(24, 1, static_cast<int>(counter.size())) == counter;
    })) << session.screen_dump();
    EXPECT_EQ(session.row_text(23).substr(0, std::string(letter).size()), letter)
        << session.screen_dump();
    // Above it, the last of the letter before.
    EXPECT_NE(session.row_text(21).substr(0, std::string(letter).size()), letter)
        << session.screen_dump();
  }
  const auto position = [&](const char* letter) {
    const char byte = cp437::from_utf8(letter)[0];
    return std::find_if(records.begin() + 23, records.end(),
                        [&](const std::string& r) { return r[0] == byte; }) -
           records.begin();
  };
  EXPECT_LT(position("Z"), position("\u00c5"));
  EXPECT_LT(position("\u00c5"), position("\u00c4"));
  EXPECT_LT(position("\u00c4"), position("\u00d6"));
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
}

}  // namespace
}  // namespace kyn::e2e
