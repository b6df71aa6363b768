// Menu entry 2 run headless: the dialogue's answers, what the codes search
// for, the result view with its status rows and keys, and a scan that fails
// part way.
#include "departments/department_extraction.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "console/still_clock.h"
#include "departments/extraction_dialogue.h"
#include "lists/department_table.h"
#include "lists/extraction_files.h"
#include "lists/list_conversion.h"
#include "records/record_file.h"
#include "support/file_size_limit.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/watching_terminal.h"
#include "text/cp437.h"

namespace kyn::testing {
namespace {

const std::string kCount = "Enter number of above type strings you will extract (1-20)? ";
const std::string kCode = "Enter letter string for e-mail Dept. following @? ";
// Starts with a blank because the dialogue puts the lower-cased code in front of it. An empty code
// therefore leaves the row starting with this blank.
const std::string kUnknown =
    " does not represent any known Department, Search for this anyway y/n? ";
// Confirmation rows are compared as code page 437 bytes, one byte a cell, so the UTF-8 literal is
// converted first. Its size() then also equals the number of screen columns it covers.
const std::string kQrt = cp437::from_utf8("qrt = Hjortronlära");
const std::string kBx = cp437::from_utf8("bx = Blåbärsodling");
// Bytes 19 and 18 hex are the down and up arrows of code page 437. The parts add up to 80 columns,
// 30 + 15 + 13 + 22, so the bar fills a whole row. Changing a text means changing the padding
// after it.
const std::string kKeyBar = std::string(" [\x19\x18] [Page Up/Down] to Scroll") +
                            std::string(15, ' ') + "[Esc] to Exit" + std::string(22, ' ');

std::vector<std::string> repeated(const std::string& text, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), text);
}

// Takes the first list by value and appends to that copy, so the caller's list is left as it was.
std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

class DepartmentExtractionTest : public ::testing::Test {
 protected:
  // The main menu hands over a cleared blue screen in 15 on 1.
  DepartmentExtractionTest() {
    // The colours have to be set before the clear, so that the blank cells carry 15 on 1 as well.
    // The attribute checks on untouched cells rely on it.
    console_.set_color(15, 1);
    console_.clear_screen();
  }

  // Each answer typed (UTF-8, arriving as code page 437 keys), then Enter.
  void answer(const std::vector<std::string>& answers) {
    // An empty string types nothing and still sends Enter, which is how a test gives an empty
    // answer. The keys are only queued here, so this has to run before the dialogue that reads
    // them.
    for (const std::string& text : answers) {
      keys_.type(text);
      keys_.key(keys::kEnter);
    }
  }

  void write_list(const std::vector<std::string>& lines) {
    write_file(kListFileName, records_of(lines));
  }

  // The whole extraction on these answers, then these keys in the view, then Esc.
  void extract(const std::vector<std::string>& answers,
               const std::vector<std::string>& view_keys = {}) {
    answer(answers);
    for (const std::string& key : view_keys) keys_.key(key);
    // Esc goes in last, and the whole key script is queued before the run starts, because nothing
    // can be typed while run_department_extraction is in control.
    keys_.key(keys::kEsc);
    run_department_extraction(console_, table_);
    // A key still queued means that the run ended early, for instance because an answer was taken
    // differently from what the test expects and a later key was never read.
    EXPECT_EQ(keys_.steps_left(), 0u) << "the extraction left before Esc";
  }

  // A row as text, without its trailing blanks.
  std::string shown(int row) const { return std::string(record_text(row_bytes(console_, row))); }

  // Members are built in the order they are declared, and each of clock_, keys_, terminal_ and
  // console_ is handed to a later one. Reordering them would pass on objects that do not exist
  // yet, and would also upset their destruction.
  ScopedTempDir dir_;
  const DepartmentTable& table_ = built_in_departments();
  StillClock clock_;
  HeadlessTerminal keys_{clock_};
  // Stands between the console and the scripted keys and keeps a copy of the screen at each tone,
  // which the test of the tone's timing reads back.
  WatchingTerminal terminal_{keys_};
  Console console_{terminal_, clock_};
};

// --- the dialogue -------------------------------------------------------------

TEST_F(DepartmentExtractionTest, start_lines_in_the_colours_in_force) {
  answer({"", "qrt"});
  ask_for_department_codes(console_, table_);
  const std::vector<std::string> start = {
      "Make E-mail address list by department from KYN Employee list",
      cp437::from_utf8("For example: Enter  qrt  for e-mail part of Hjortronlära"),
      cp437::from_utf8("                    bx   for e-mail part of Blåbärsodling"),
      "                    etc.",
      "",
  };
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(shown(row), start[static_cast<std::size_t>(row - 1)]) << screen_dump(console_);
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console_.cell_attr(row, column), pc_attribute(15, 1)) << row << "," << column;
  }
  // The confirmation in light cyan, then bright white again.
  EXPECT_EQ(shown(8), kQrt);
  for (int column = 1; column <= static_cast<int>(kQrt.size()); ++column)
    EXPECT_EQ(console_.cell_attr(8, column), pc_attribute(11, 1)) << column;
  EXPECT_EQ(console_.foreground(), 15);
  EXPECT_EQ(console_.background(), 1);
}

// The examples come from the table in force, so that what they offer is
// known to it; each line keeps to its row.
TEST_F(DepartmentExtractionTest, start_lines_give_the_first_two_rows_of_another_table) {
  const std::string long_name(70, 'n');
  const struct {
    const char* name;
    std::vector<Department> rows;
    std::vector<std::string> start;  // the rows above the count prompt
  } cases[] = {
      {"three rows",
       {{"ekol", "Ekologi"}, {"ngm", "Naturgeografi"}, {"zoo", "Zoologi"}},
       {"For example: Enter  ekol  for e-mail part of Ekologi",
        "                    ngm   for e-mail part of Naturgeografi", "                    etc.",
        ""}},
      {"two rows, so no etc.",
       {{"ngm", "Naturgeografi"}, {"ekol", "Ekologi"}},
       {"For example: Enter  ngm   for e-mail part of Naturgeografi",
        "                    ekol  for e-mail part of Ekologi", ""}},
      {"one row",
       {{"zoo", "Zoologi"}},
       {"For example: Enter  zoo  for e-mail part of Zoologi", ""}},
      {"a line longer than the row is cut at its end",
       {{"ab", long_name}},
       {("For example: Enter  ab  for e-mail part of " + long_name).substr(0, 80), ""}},
      {"no rows", {}, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_.clear_screen();
    console_.locate(1, 1);
    keys_.key(keys::kEsc);  // leaves at the count prompt
    ask_for_department_codes(console_, DepartmentTable(c.rows));
    EXPECT_EQ(shown(1), "Make E-mail address list by department from KYN Employee list");
    for (std::size_t i = 0; i < c.start.size(); ++i)
      EXPECT_EQ(shown(static_cast<int>(i) + 2), c.start[i]) << screen_dump(console_);
    EXPECT_TRUE(shown(static_cast<int>(c.start.size()) + 2).starts_with("Enter number of"))
        << screen_dump(console_);
  }
}

struct DialogueCase {
  // Used as the trace name, so a failure inside the loop says which case it came from.
  std::string name;
  std::vector<std::string> answers;  // UTF-8
  // The codes the dialogue hands back, in the order they were accepted. They are lower-cased, and
  // a code given twice is listed twice, as xyz is in the "unknown, Y and yes" case.
  std::vector<std::string> codes;    // code page 437
  // One tone for each refused answer and one for each code not in the table. In "refused, asked
  // again" the answers 0, -3 and abc give 3, while the empty count is accepted silently as 1.
  int beeps;
  // Rows 6 on, without trailing blanks; not checked when empty.
  std::vector<std::string> rows;
};

TEST_F(DepartmentExtractionTest, dialogue_answers) {
  const std::vector<DialogueCase> cases = {
      // The count, one row per verdict: judge_count_answer's own table holds
      // the ways of reading a number.
      {"accepted: the count's whole part",
       {"2.9", "qrt", "bx"},
       {"qrt", "bx"},
       0,
       {kCount + "2.9", kCode + "qrt", kQrt, kCode + "bx", kBx}},
      {"refused, asked again",
       {"0", "-3", "abc", "", "qrt"},
       {"qrt"},
       3,
       {kCount + "0", kCount + "-3", kCount + "abc", kCount, kCode + "qrt", kQrt}},
      {"too many",
       {"21", "1", "qrt"},
       {"qrt"},
       1,
       {kCount + "21", "No more than 20 strings please", kCount + "1", kCode + "qrt", kQrt}},
      {"the most", joined({"20"}, repeated("bx", 20)), repeated("bx", 20), 0, {}},
      // The codes.
      {"period",
       {"1", "qrt.kyn", "qrt"},
       {"qrt"},
       1,
       {kCount + "1", kCode + "qrt.kyn", "no period", kCode + "qrt", kQrt}},
      {"at, and at before period",
       {"1", "x@y", "x.y@z", "bx"},
       {"bx"},
       2,
       {kCount + "1", kCode + "x@y", "no @", kCode + "x.y@z", "no @", kCode + "bx", kBx}},
      {"capitals looked up lower-cased",
       {"1", "QRT"},
       {"qrt"},
       0,
       {kCount + "1", kCode + "QRT", kQrt}},
      {"accepted codes stay accepted",
       {"2", "bx", "a.b", "QrT"},
       {"bx", "qrt"},
       1,
       {kCount + "2", kCode + "bx", kBx, kCode + "a.b", "no period", kCode + "QrT", kQrt}},
      {"unknown, Y and yes",
       {"2", "Xyz", "Y", "xyz", "yes"},
       {"xyz", "xyz"},
       2,
       {kCount + "2", kCode + "Xyz", "xyz" + kUnknown + "Y", kCode + "xyz",
        "xyz" + kUnknown + "yes"}},
      {"unknown, empty answer",
       {"1", "xyz", "", "qrt"},
       {"qrt"},
       1,
       {kCount + "1", kCode + "xyz", "xyz" + kUnknown, kCode + "qrt", kQrt}},
      {"unknown, n, then y",
       {"1", "xyz", "n", "xyz", "y"},
       {"xyz"},
       2,
       {kCount + "1", kCode + "xyz", "xyz" + kUnknown + "n", kCode + "xyz",
        "xyz" + kUnknown + "y"}},
      {"a code beginning with a known one", {"1", "qrtx", "y"}, {"qrtx"}, 1, {}},
      {"national letters kept", {"1", "ÄRt", "y"}, {"\x8Ert"}, 1, {}},
      {"empty code, y", {"1", "", "y"}, {""}, 1, {kCount + "1", kCode, kUnknown + "y"}},
  };
  for (const DialogueCase& c : cases) {
    SCOPED_TRACE(c.name);
    StillClock clock;
    HeadlessTerminal keys{clock};
    Console console{keys, clock};
    console.set_color(15, 1);
    console.clear_screen();
    for (const std::string& text : c.answers) {
      keys.type(text);
      keys.key(keys::kEnter);
    }
    EXPECT_EQ(ask_for_department_codes(console, table_), c.codes);
    EXPECT_EQ(keys.beeps(), c.beeps);
    EXPECT_EQ(keys.steps_left(), 0u);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = 6 + static_cast<int>(i);
      EXPECT_EQ(std::string(record_text(row_bytes(console, row))),
                std::string(record_text(c.rows[i])))
          << "row " << row << screen_dump(console);
    }
    if (!c.rows.empty()) {
      EXPECT_EQ(row_bytes(console, 6 + static_cast<int>(c.rows.size())), std::string(80, ' '))
          << screen_dump(console);
    }
  }
}

// "no @" and "no period" stand on the screen when the tone sounds; for a
// code not in the table the tone comes first.
TEST_F(DepartmentExtractionTest, tone_after_the_refusal_but_before_the_unknown_code) {
  answer({"1", "x@y", "xyz", "y"});
  ask_for_department_codes(console_, table_);
  ASSERT_EQ(terminal_.shown_at_beep().size(), 2u);
  EXPECT_EQ(record_text(cells_bytes(terminal_.shown_at_beep()[0], 8, 1, 80)), "no @");
  EXPECT_EQ(record_text(cells_bytes(terminal_.shown_at_beep()[1], 10, 1, 80)), "");
  EXPECT_EQ(shown(10), "xyz" + kUnknown + "y");
}

// A pasted code far longer than a row: the message keeps to its row, the
// code cut there, and the question follows on the next; the code searched
// for is all the line took of it.
TEST_F(DepartmentExtractionTest, unknown_code_longer_than_its_row_is_cut_in_the_message) {
  const std::string pasted(300, 'z');
  answer({"1", pasted, "y"});
  const std::optional<std::vector<std::string>> codes = ask_for_department_codes(console_, table_);
  ASSERT_TRUE(codes.has_value());
  ASSERT_EQ(codes->size(), 1u);
  EXPECT_GT(codes->front().size(), 80u);
  EXPECT_TRUE(pasted.starts_with(codes->front()));
  EXPECT_EQ(shown(8), std::string(36, 'z') + "..." + kUnknown.substr(0, 41));
  EXPECT_EQ(shown(9), kUnknown.substr(41) + "y");
  EXPECT_EQ(shown(10), "");
}

// Esc on an empty answer leaves the dialogue at any of its questions; Esc
// on a line holding text only clears it.
TEST_F(DepartmentExtractionTest, esc_on_an_empty_answer_leaves_at_every_question) {
  const struct {
    const char* question;
    std::vector<std::string> before;  // answers typed with Enter before the Esc
    bool leaves;
  } cases[] = {
      {"the count", {}, true},
      {"the first code", {"2"}, true},
      {"the second code", {"2", "qrt"}, true},
      {"search anyway y/n", {"1", "xyz"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    StillClock clock;
    HeadlessTerminal keys{clock};
    Console console{keys, clock};
    for (const std::string& text : c.before) {
      keys.type(text);
      keys.key(keys::kEnter);
    }
    keys.type("typed");
    keys.key(keys::kEsc);  // clears the text: the question stays
    keys.key(keys::kEsc);  // on the empty line: leaves
    EXPECT_EQ(ask_for_department_codes(console, table_), std::nullopt);
    EXPECT_EQ(keys.steps_left(), 0u);
  }
}

TEST_F(DepartmentExtractionTest, leaving_the_dialogue_writes_nothing) {
  write_list(numbered_lines(70, "   p@qrt.kyn"));
  for (const char* name : {kAddressListName, kExtractTextName, kExtractRecordsName})
    write_file(name, "earlier");
  const std::set<std::string> before = directory_entries();
  answer({"1"});
  keys_.key(keys::kEsc);
  run_department_extraction(console_, table_);
  EXPECT_EQ(keys_.steps_left(), 0u);
  EXPECT_EQ(directory_entries(), before);
  for (const char* name : {kAddressListName, kExtractTextName, kExtractRecordsName})
    EXPECT_EQ(read_file(name), "earlier") << name;
}

// --- what the codes search for --------------------------------------------------

TEST_F(DepartmentExtractionTest, codes_search_their_patterns_with_the_case_of_the_code_aside) {
  struct Case {
    std::string name;
    std::vector<std::string> answers;
    std::vector<std::string> list;
    std::string lst;  // KYN-DEPT.LST
  };
  const std::vector<Case> cases = {
      {"QRT searches @qrt. in either case",
       {"1", "QRT"},
       {"Anna", "   anna@qrt.kyn", "Bo", "   BO@QRT.KYN", "Cilla", "   cilla@Qrt.kyn", "Dan",
        "   dan@QRTX.KYN"},
       "Anna\r\n   anna@qrt.kyn\r\nBo\r\n   BO@QRT.KYN\r\nCilla\r\n   cilla@Qrt.kyn\r\n"},
      {"empty code searches @.",
       {"1", "", "y"},
       {"Anna", "   anna@qrt.kyn", "Bo", "   bo@.kyn", "Cilla", "   cilla@kyn."},
       "Bo\r\n   bo@.kyn\r\n"},
      {"unknown code searched anyway",
       {"2", "zz", "y", "bx"},
       {"Anna", "   anna@zz.kyn", "Bo", "   bo@bx.kyn", "Cilla", "   cilla@zzz.kyn"},
       "Anna\r\n   anna@zz.kyn\r\nBo\r\n   bo@bx.kyn\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_list(c.list);
    extract(c.answers);
    EXPECT_EQ(read_file(kExtractTextName), c.lst);
  }
}

// --- the result view ------------------------------------------------------------

class ExtractionViewTest : public DepartmentExtractionTest {
 protected:
  // A list whose extraction of qrt gives `records` result records: a name
  // line and a qrt address for each hit, with a bx person between hits.
  void write_hits(int records) {
    std::vector<std::string> lines;
    // Tests call this several times on one fixture, so the expected records of the previous list
    // have to go first.
    result_.clear();
    for (int n = 1; n <= records / 2; ++n) {
      // 84 hex is ä in code page 437, the encoding of the list's bytes. For 6 records the loop
      // runs three times and writes twelve lines, of which the six with a qrt person are expected
      // in the result.
      lines.push_back("Person " + std::to_string(n) + ", Hjortronl\x84ra");
      lines.push_back("   person" + std::to_string(n) + "@qrt.kyn.example");
      // Must come before the bx lines are added, because it picks the name as the last line but
      // one.
      result_.push_back(padded_record(lines[lines.size() - 2]));
      result_.push_back(padded_record(lines.back()));
      lines.push_back("Other " + std::to_string(n));
      lines.push_back("   other" + std::to_string(n) + "@bx.kyn.example");
    }
    write_list(lines);
  }

  void view(const std::vector<std::string>& keys) { extract({"1", "qrt"}, keys); }

  // Rows 1-23 with record `top` on row 23; records beyond the end show as
  // rows of code 0.
  void expect_page(int top) {
    for (int row = 1; row <= 23; ++row) {
      // With top 30, row 1 holds record 8 and row 23 record 30. top must be at least 23, or the
      // first rows would ask for a record before number 1. With 6 records and top 23, rows 7 to 23
      // are past the end and expected as 80 zero bytes.
      const int record = top - 23 + row;
      const std::string expected = record <= static_cast<int>(result_.size())
                                       ? result_[static_cast<std::size_t>(record - 1)]
                                       : std::string(80, '\0');
      // A failed ASSERT leaves this helper but not the calling test, so the position check is
      // skipped and a loop over cases goes on with the next one.
      ASSERT_EQ(row_bytes(console_, row), expected) << "row " << row << screen_dump(console_);
    }
    expect_position(top);
  }

  // The first page as the view draws it at the start: the records up to
  // 23, one row of code 0 after fewer, blank rows below; position 0.
  void expect_first_page() {
    const int records = static_cast<int>(result_.size());
    for (int row = 1; row <= 23; ++row) {
      // For 6 records, rows 1 to 6 hold them, row 7 is zero bytes and rows 8 to 23 are blanks.
      // With no records all 23 rows are blanks, and with 23 or more the zero row has no place on
      // the page.
      const std::string expected = row <= records ? result_[static_cast<std::size_t>(row - 1)]
                                   : row == records + 1 && records > 0 ? std::string(80, '\0')
                                                                       : std::string(80, ' ');
      ASSERT_EQ(row_bytes(console_, row), expected) << "row " << row << screen_dump(console_);
    }
    // The position reads 0 until a key redraws the page. This tells the untouched first page from
    // the same records drawn with top 23.
    expect_position(0);
  }

  // The number on row 24 in black on grey, blue up to column 9.
  void expect_position(int top) {
    // The blanks on both sides belong to the grey field, so 0 takes columns 1 to 3 and 100 takes
    // columns 1 to 5.
    const std::string number = " " + std::to_string(top) + " ";
    const int width = static_cast<int>(number.size());
    EXPECT_EQ(cells_bytes(console_, 24, 1, width), number) << screen_dump(console_);
    for (int column = 1; column <= width; ++column)
      EXPECT_EQ(console_.cell_attr(24, column), pc_attribute(0, 7)) << column;
    // Remains of a wider number drawn earlier would show up here. The check stops at column 9
    // because the Esc label starts in column 10.
    for (int column = width + 1; column <= 9; ++column) {
      EXPECT_EQ(console_.cell_char(24, column), ' ') << column;
      EXPECT_EQ(console_.cell_attr(24, column), pc_attribute(15, 1)) << column;
    }
  }

  // The records expected from the latest write_hits, padded to full rows so they can be compared
  // directly with screen rows and with the records file.
  std::vector<std::string> result_;
};

TEST_F(ExtractionViewTest, status_rows_and_the_first_page) {
  write_hits(6);
  view({});
  EXPECT_EQ(read_file(kExtractRecordsName), records_of(result_));
  expect_first_page();
  EXPECT_EQ(cells_bytes(console_, 24, 10, 23), " [Esc] EXIT   ");
  for (int column = 1; column <= 80; ++column) {
    const bool label = column >= 10 && column <= 23;
    const bool number = column <= 3;
    if (!label && !number) {
      EXPECT_EQ(console_.cell_char(24, column), ' ') << column;
    }
    EXPECT_EQ(console_.cell_attr(24, column),
              label || number ? pc_attribute(0, 7) : pc_attribute(15, 1))
        << column;
  }
  ASSERT_EQ(kKeyBar.size(), 80u);
  EXPECT_EQ(row_bytes(console_, 25), kKeyBar);
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(console_.cell_attr(25, column), pc_attribute(15, 4)) << column;
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console_.cell_attr(row, column), pc_attribute(15, 1)) << row << "," << column;
}

struct ViewCase {
  std::string name;
  int records;
  std::vector<std::string> keys;
  // When set, the number of the record on row 23, which is also the number shown on row 24.
  std::optional<int> top;  // nothing: the first page is as it was drawn
};

// Works on a copy, so a shared key list such as at30 can be extended for one case without changing
// the others, and calls can be nested.
std::vector<std::string> then(std::vector<std::string> keys, const std::string& key,
                              int times = 1) {
  for (int i = 0; i < times; ++i) keys.push_back(key);
  return keys;
}

TEST_F(ExtractionViewTest, keys_move_the_page_as_the_key_table_says) {
  using namespace keys;
  const std::vector<std::string> at30 = then({kHome}, kDown, 7);
  const std::vector<std::string> at77 = then(then({kHome}, kPageDown, 2), kDown, 8);
  const std::vector<std::string> at90 = then({kEnd}, kUp, 10);
  const std::vector<ViewCase> cases = {
      // Fewer records than rows.
      {"6: nothing pressed", 6, {}, std::nullopt},
      {"6: Down", 6, {kDown}, std::nullopt},
      {"6: Page Down", 6, {kPageDown}, std::nullopt},
      {"6: End", 6, {kEnd}, std::nullopt},
      {"6: an other key", 6, {"x", keys::kF1}, std::nullopt},
      {"6: Up", 6, {kUp}, 23},
      {"6: Page Up", 6, {kPageUp}, 23},
      {"6: Home", 6, {kHome}, 23},
      {"6: End, then Home", 6, {kEnd, kHome}, 23},
      // No records at all.
      {"0: Down, Page Down, End", 0, {kDown, kPageDown, kEnd}, std::nullopt},
      {"0: Up", 0, {kUp}, 23},
      {"0: Home", 0, {kHome}, 23},
      // A page and more.
      {"100: nothing pressed", 100, {}, std::nullopt},
      {"100: Down", 100, {kDown}, 24},
      {"100: Up on the first page", 100, {kUp}, 23},
      {"100: End", 100, {kEnd}, 100},
      {"100: End, Down", 100, {kEnd, kDown}, 100},
      {"100: End, Page Down", 100, {kEnd, kPageDown}, 100},
      {"100: 30", 100, at30, 30},
      {"100: Page Down from 30", 100, then(at30, kPageDown), 53},
      {"100: 77", 100, at77, 77},
      {"100: Page Down from 77", 100, then(at77, kPageDown), 100},
      {"100: 90", 100, at90, 90},
      {"100: Page Down from 90", 100, then(at90, kPageDown), 91},
      {"100: Page Up from 30", 100, then(at30, kPageUp), 23},
      {"100: Page Up from 90", 100, then(at90, kPageUp), 67},
      {"100: Home from 90", 100, then(at90, kHome), 23},
      {"23: Page Down", 23, {kPageDown}, 23},
      {"24: Page Down", 24, {kPageDown}, 24},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_hits(c.records);
    view(c.keys);
    if (c.top) {
      expect_page(*c.top);
    } else {
      expect_first_page();
    }
  }
}

// Each drawn row is followed by dropping the keys typed ahead, so a held
// key moves the page only as fast as it is drawn.
TEST_F(ExtractionViewTest, type_ahead_is_dropped_after_every_row_drawn) {
  write_hits(100);
  answer({"1", "qrt"});
  keys_.key(keys::kEnd);
  keys_.key(keys::kDown);  // nothing moves, the page is drawn again
  keys_.key(keys::kEsc);
  run_department_extraction(console_, table_);
  EXPECT_EQ(keys_.flushes(), 2 * 23);
  expect_page(100);
}

// --- a scan that fails ----------------------------------------------------------

TEST_F(DepartmentExtractionTest, a_full_disk_ends_the_extraction_and_leaves_the_earlier_files) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 4000; ++n) lines.push_back("   p" + std::to_string(n) + "@qrt.kyn");
  write_list(lines);
  write_file("KYN-DEPT.CC", "earlier cc");
  write_file("KYN-DEPT.LST", "earlier lst");
  write_file("KYN-DEPT.RND", padded_record("earlier rnd"));
  const std::set<std::string> before = directory_entries();
  answer({"1", "qrt"});
  {
    FileSizeLimit full_disk(100'000);
    try {
      run_department_extraction(console_, table_);
      FAIL() << "the extraction went on past a full disk";
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find("KYN-DEPT."), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(read_file("KYN-DEPT.CC"), "earlier cc");
  EXPECT_EQ(read_file("KYN-DEPT.LST"), "earlier lst");
  EXPECT_EQ(read_file("KYN-DEPT.RND"), padded_record("earlier rnd"));
  EXPECT_EQ(directory_entries(), before);
}

}  // namespace
}  // namespace kyn::testing
