// The start of the program as far as the list: the conversion of a small
// list file only, and the screen shown when the text list is missing.
#include "browse/list_preparation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "console/still_clock.h"
#include "lists/contact.h"
#include "support/file_size_limit.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

// --- start-up -------------------------------------------------------------

// One start of the program as far as the list file: its own console on a
// scripted terminal, and the list file it leaves open.
struct ListStart {
  // Members are built in the order they are declared, and the terminal and console keep to that:
  // the clock must stand before the terminal that takes it, and both before the console. Moving
  // one of them down would hand an object over before it is constructed.
  StillClock clock;
  HeadlessTerminal terminal{clock};
  Console console{terminal, clock};
  ListFile list;
  std::optional<int> end_status;  // set when the start ended the program

  // With no keys given, a start that stops to read input runs off the end of its script and throws
  // ScriptEnded instead of hanging, so tests that expect no screen to wait need no extra check. In
  // the initialiser, the name inside std::move is the parameter, which hides the member.
  explicit ListStart(std::vector<ScriptStep> keys = {}, Contact contact = built_in_contact())
      : contact(std::move(contact)) {
    terminal.script(std::move(keys));
  }
  // A false result becomes end status 0, and a true one leaves end_status empty. An exception
  // passes straight through and leaves it empty too, so tests of errors can tell a failed start
  // from one that ended in order.
  void run() {
    if (!prepare_list_file(console, list, location, contact)) end_status = 0;
  }
  Contact contact;
  // Worked out while the ListStart is being constructed, so the tests put their files in place
  // first and construct it afterwards. Two empty arguments stand for a list in the working
  // directory; tests of the own copy overwrite this member before run().
  ListLocation location = locate_list({}, {});
  // Gives the row without its padding, so a blank row compares equal to an empty string.
  std::string row_text(int row) const { return std::string(record_text(row_bytes(console, row))); }
};

// The tests use bare file names and then compare the whole directory listing, so each needs an
// empty working directory of its own. Tests that loop over cases add an inner one per round, or
// files of one case would change the next.
class PrepareListFileTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

TEST_F(PrepareListFileTest, converts_only_while_the_list_file_is_small) {
  struct Case {
    const char* name;
    // No value means that no list file is written at all; an empty string writes a file of zero
    // bytes. Both must lead to a conversion.
    std::optional<std::string> list_before;
    std::vector<std::string> text_list;
    std::string list_after;
    bool converted;
  };
  // The empty line in the middle counts: it becomes a blank record, so these three lines make 3 x
  // 80 = 240 bytes, the offset used below for what remains of a longer old file.
  const std::vector<std::string> three = {"a", "", "b"};
  // The limit is 5000 bytes, and a record takes 80. 62 records are 4960 bytes and are converted
  // again; 63 are 5040 and are kept. The last two texts stand on the edge itself: 4960 + 40 = 5000
  // is still converted, one byte more is not.
  const std::string old_62 = records_of(numbered_lines(62, "old"));
  const std::string old_63 = records_of(numbered_lines(63, "old"));
  // Conversion writes over the start of the old file and does not shorten it. Ten new lines
  // replace the first 800 of these 4000 bytes, so old records 11 to 50 are expected to follow the
  // new ones.
  const std::string old_50 = records_of(numbered_lines(50, "old"));
  const std::string old_5000 = old_62 + std::string(40, '-');
  const std::string old_5001 = old_5000 + "-";
  const std::vector<Case> cases = {
      {"no_list_file", std::nullopt, three, records_of(three), true},
      {"empty_list_file", "", three, records_of(three), true},
      {"62_records_converted_again", old_62, numbered_lines(62, "new"),
       records_of(numbered_lines(62, "new")), true},
      {"63_records_kept", old_63, numbered_lines(63, "new"), old_63, false},
      {"50_records_keep_11_to_50", old_50, numbered_lines(10, "new"),
       records_of(numbered_lines(10, "new")) + old_50.substr(800), true},
      {"5000_bytes_converted", old_5000, three, records_of(three) + old_5000.substr(240), true},
      {"5001_bytes_kept", old_5001, three, old_5001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    if (c.list_before) write_file("KYN-LIST.RND", *c.list_before);
    write_file("E-MAIL.KYN", text_list_of(c.text_list));

    ListStart start;
    start.run();
    EXPECT_FALSE(start.end_status);
    EXPECT_TRUE(start.list.is_open()) << "the list stays open for the rest of start-up";
    // The length is asked of the list still open and the bytes are read from the file by name, so
    // the two together show that the open list is the finished file and not an earlier one.
    EXPECT_EQ(start.list.length_in_bytes(), static_cast<std::int64_t>(c.list_after.size()));
    EXPECT_EQ(read_file("KYN-LIST.RND"), c.list_after);
    EXPECT_EQ(start.row_text(1), c.converted ? "making random access file KYN-LIST.RND...done" : "")
        << screen_dump(start.console);
    // An exact listing also catches a working file left behind by the conversion.
    EXPECT_EQ(directory_entries(), (std::set<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}));
  }
}

TEST_F(PrepareListFileTest, conversion_runs_at_every_start_until_more_than62_lines) {
  struct Case {
    const char* name;
    int lines;
    bool second_start_converts;
  };
  // 62 lines make 4960 bytes, within the limit, so the second start converts again. 63 make 5040,
  // and the list file is then kept although the text list has changed.
  for (const Case& c : {Case{"62_lines_every_start", 62, true}, Case{"63_lines_once", 63, false}}) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    write_file("E-MAIL.KYN", text_list_of(numbered_lines(c.lines, "first")));
    ListStart first;
    first.run();
    EXPECT_EQ(fs::file_size("KYN-LIST.RND"), static_cast<std::uintmax_t>(c.lines) * 80);

    // The same number of lines with other words: the size stays equal, so only the contents can
    // show which start wrote the list.
    write_file("E-MAIL.KYN", text_list_of(numbered_lines(c.lines, "second")));
    ListStart second;
    second.run();
    EXPECT_EQ(read_file("KYN-LIST.RND"),
              records_of(numbered_lines(c.lines, c.second_start_converts ? "second" : "first")));
    EXPECT_EQ(second.row_text(1) != "", c.second_start_converts) << screen_dump(second.console);
  }
}

TEST_F(PrepareListFileTest, conversion_message_blinks_on_row_one) {
  write_file("E-MAIL.KYN", "a\r\n");
  ListStart start;
  start.run();
  const std::string done = "making random access file KYN-LIST.RND...done";
  // All 80 columns are compared, so anything left to the right of the 45 characters of the message
  // would fail. The colours are checked under the message only.
  EXPECT_EQ(cells_bytes(start.console, 1, 1, 80), padded_record(done))
      << screen_dump(start.console);
  for (int column = 1; column <= static_cast<int>(done.size()); ++column) {
    SCOPED_TRACE(column);
    // 31 is bright white, 15, plus 16 for blinking, as in the colour numbers of BASIC.
    EXPECT_EQ(foreground_of(start.console, 1, column), 31);
    EXPECT_EQ(background_of(start.console, 1, column), 0);
  }
  EXPECT_EQ(start.console.cursor_row(), 2);
  EXPECT_EQ(start.console.cursor_column(), 1);
  EXPECT_EQ(start.row_text(2), "");
}

// 63 records are 5040 bytes, over the limit, so the start must get by without E-MAIL.KYN: no
// message, no missing-list screen and no new file.
TEST_F(PrepareListFileTest, large_list_file_needs_no_text_list) {
  write_file("KYN-LIST.RND", records_of(numbered_lines(63, "kept")));
  ListStart start;
  start.run();
  EXPECT_FALSE(start.end_status);
  EXPECT_EQ(start.list.record_count(), 63);
  EXPECT_EQ(start.list.read_record(63), padded_record("kept 63"));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(start.row_text(row), "") << row;
  EXPECT_EQ(directory_entries(), std::set<std::string>{"KYN-LIST.RND"});
}

// Files already there under lower-case names are used as they are named. The listing would show a
// second, upper-case list file if one were made beside them.
TEST_F(PrepareListFileTest, names_in_other_case_are_used) {
  write_file("kyn-list.rnd", "");
  write_file("e-mail.kyn", "x@dept.kyn.example\r\n");
  ListStart start;
  start.run();
  EXPECT_EQ(start.list.path(), fs::path("kyn-list.rnd"));
  EXPECT_EQ(start.list.record_count(), 1);
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"e-mail.kyn", "kyn-list.rnd"}));
  EXPECT_EQ(read_file("kyn-list.rnd"), padded_record("x@dept.kyn.example"));
}

// --- a list the user may not write: their own copy -----------------------------

// The list in a directory of its own, read through the user's own copy
// under a cache directory.
struct OwnCopyPlace {
  TempDir list_dir;
  TempDir cache;
  // The own copy is set by hand, so the test does not depend on directory permissions, which would
  // not hold back root. The copy's folder is derived from both the cache and the list directory.
  ListLocation location() const {
    ListLocation location = locate_list(list_dir.path(), cache.path());
    location.own_copy = true;  // as when the directory is not the user's to write
    location.list_file = own_copy_folder(cache.path(), list_dir.path()) / "KYN-LIST.RND";
    return location;
  }
};

TEST_F(PrepareListFileTest, own_copy_is_made_with_the_message_and_made_again_only_when_the_text_list_changes) {
  OwnCopyPlace place;
  const ListLocation location = place.location();
  // These 70 records are 5600 bytes, a size that would be kept if the list were used in place. The
  // first start must still convert, since it is the copy that counts.
  place.list_dir.write("KYN-LIST.RND", records_of(numbered_lines(70, "stale")));
  const std::string shared = place.list_dir.read("KYN-LIST.RND");
  // Both text lists have more than 62 lines, 5600 and 5120 bytes as records, so a small size
  // cannot be what sets off the conversions here; the change of the text list must.
  const struct {
    const char* name;
    std::optional<std::vector<std::string>> new_lines;  // written before the start
    bool converted;
  } starts[] = {
      {"first start", numbered_lines(70, "now"), true},
      {"text list as it was", std::nullopt, false},
      {"text list changed", numbered_lines(64, "later"), true},
  };
  // Kept outside the loop, because the second start writes no text list and must be compared with
  // the lines of the first.
  std::vector<std::string> lines;
  for (const auto& s : starts) {
    SCOPED_TRACE(s.name);
    if (s.new_lines) {
      lines = *s.new_lines;
      // The time set next is 1700000000 plus the number of lines: 1700000070 for the first list,
      // 1700000064 for the changed one. The later list thus bears the earlier time, so a copy must
      // be made again for a different time, not just for a newer one.
      place.list_dir.write("E-MAIL.KYN", text_list_of(lines));
      // Each text list its own time, as a change gives.
      const timespec times[2] = {{0, UTIME_OMIT},
                                 {static_cast<time_t>(1'700'000'000 + lines.size()), 0}};
      ::utimensat(AT_FDCWD, (place.list_dir / "E-MAIL.KYN").c_str(), times, 0);
    }
    ListStart start;
    start.location = location;
    start.run();
    EXPECT_FALSE(start.end_status);
    EXPECT_EQ(start.row_text(1), s.converted ? "making random access file KYN-LIST.RND...done" : "")
        << screen_dump(start.console);
    ASSERT_TRUE(start.list.is_open());
    EXPECT_EQ(start.list.path(), start.location.list_file) << "the copy as it was found";
    const std::string records = read_file(location.list_file);
    EXPECT_EQ(start.list.length_in_bytes(), static_cast<std::int64_t>(records.size()));
    EXPECT_EQ(records, records_of(lines));
  }
  EXPECT_EQ(place.list_dir.read("KYN-LIST.RND"), shared) << "the list's own is not touched";
  EXPECT_EQ(directory_entries(), std::set<std::string>{}) << "nothing in the working directory";
}

TEST_F(PrepareListFileTest, own_copy_of_no_text_list_is_the_missing_list_screen_with_nothing_made) {
  OwnCopyPlace place;
  ListStart start({keys::kEnter});
  start.location = place.location();
  start.run();
  EXPECT_EQ(start.end_status.value_or(-1), 0);
  EXPECT_EQ(start.row_text(2), "NO E-MAIL.KYN FILE FOUND") << screen_dump(start.console);
  EXPECT_FALSE(fs::exists(start.location.list_file.parent_path()));
}

// --- the missing-list screen ------------------------------------------------

TEST_F(PrepareListFileTest, missing_list_screen_waits_for_enter_then_ends_the_program) {
  ListStart start({std::string("a"), std::string("b"), keys::kEnter});
  start.run();
  ASSERT_EQ(start.end_status.value_or(-1), 0) << screen_dump(start.console);
  EXPECT_EQ(start.terminal.steps_left(), 0u);

  struct Row {
    int row;
    std::string text;
    int colour;
  };
  const std::vector<Row> rows = {
      {1, "making random access file KYN-LIST.RND...", 31},
      {2, "NO E-MAIL.KYN FILE FOUND", 12},
      {3, "THIS TEXT FILE CONTAINS ALL E-MAIL ADDRESSES OF EMPLOYEES AT KYN", 15},
      {4, "", 15},
      {5, "contact:", 15},
      {6, "", 15},
      {14, "", 15},
      {15, "FOR NECESSARY FILES.  HIT ENTER WHEN READY? ab", 15},
      {16, "", 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(start.row_text(r.row), r.text) << screen_dump(start.console);
    // Colours are checked under the text only. For a row expected to be empty the loop does not
    // run, and the colour in its table entry has no effect.
    for (int column = 1; column <= static_cast<int>(r.text.size()); ++column) {
      EXPECT_EQ(foreground_of(start.console, r.row, column), r.colour) << column;
      EXPECT_EQ(background_of(start.console, r.row, column), 0) << column;
    }
  }
  // Seven contact lines: who keeps the list and how to reach them, the last
  // an e-mail address.
  const std::vector<std::string> contact = {"Directory keeper",
                                            "Staff Information Unit",
                                            "Department of Administration",
                                            "KYN",
                                            "P.O. Box 100, 00100 Example City",
                                            "Exampleland",
                                            "staff.directory@adm.kyn.example"};
  for (int row = 7; row <= 13; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(start.row_text(row), contact[static_cast<std::size_t>(row - 7)])
        << screen_dump(start.console);
    EXPECT_EQ(foreground_of(start.console, row, 1), 15);
  }

  EXPECT_EQ(directory_entries(), std::set<std::string>{}) << "no empty list file is left behind";
}

TEST_F(PrepareListFileTest, missing_list_screen_shows_the_contact_it_is_given) {
  // The empty second field must leave row 8 blank and not pull the others up. The byte 86 (hex) is
  // å in code page 437 and must reach the screen unchanged; the escape ends there because n is no
  // hex digit.
  const Contact contact{"Keeper", "", "Dept", "Inst", "Box 1", "Sk\x86ne", "k@adm.example"};
  ListStart start({keys::kEnter}, contact);
  start.run();
  ASSERT_EQ(start.end_status.value_or(-1), 0) << screen_dump(start.console);
  const std::vector<std::string> rows = {"Keeper", "",         "Dept",         "Inst",
                                         "Box 1",  "Sk\x86ne", "k@adm.example"};
  for (int row = 7; row <= 13; ++row)
    EXPECT_EQ(start.row_text(row), rows[static_cast<std::size_t>(row - 7)])
        << row << screen_dump(start.console);
  EXPECT_EQ(start.row_text(15), "FOR NECESSARY FILES.  HIT ENTER WHEN READY?");
}

TEST_F(PrepareListFileTest, missing_list_screen_ends_only_with_enter) {
  // After the one key the script is used up. ScriptEnded therefore shows that the screen was still
  // waiting for input.
  ListStart start({std::string("y")});
  EXPECT_THROW(start.run(), ScriptEnded);
  EXPECT_FALSE(start.end_status);
}

TEST_F(PrepareListFileTest, empty_text_list_is_deleted_and_reported_missing_at_every_start) {
  write_file("E-MAIL.KYN", "");
  // The first start finds the empty file and deletes it; the second finds none. The user sees the
  // same screen both times.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ListStart start({keys::kEnter});
    start.run();
    EXPECT_EQ(start.end_status.value_or(-1), 0);
    EXPECT_EQ(start.row_text(2), "NO E-MAIL.KYN FILE FOUND") << screen_dump(start.console);
    EXPECT_EQ(directory_entries(), std::set<std::string>{});
  }
}

TEST_F(PrepareListFileTest, small_list_file_stays_as_it_was_when_the_text_list_is_missing) {
  const std::string old = records_of(numbered_lines(30, "old"));
  write_file("KYN-LIST.RND", old);
  ListStart start({keys::kEnter});
  start.run();
  EXPECT_EQ(start.end_status.value_or(-1), 0);
  EXPECT_EQ(start.row_text(2), "NO E-MAIL.KYN FILE FOUND") << screen_dump(start.console);
  EXPECT_EQ(read_file("KYN-LIST.RND"), old);
}

TEST_F(PrepareListFileTest, link_in_the_place_of_the_list_is_replaced_never_written_through) {
  // The 42 bytes matter: seen through the link, the list looks small enough to be converted, so
  // the start does go on to write.
  write_file("notes.txt", "my own notes, 42 bytes long, no list here.");
  fs::create_symlink("notes.txt", "KYN-LIST.RND");
  write_file("E-MAIL.KYN", text_list_of(numbered_lines(70, "line")));
  ListStart start;
  start.run();
  EXPECT_EQ(read_file("notes.txt"), "my own notes, 42 bytes long, no list here.");
  EXPECT_FALSE(fs::is_symlink("KYN-LIST.RND"));
  EXPECT_EQ(read_file("KYN-LIST.RND"), records_of(numbered_lines(70, "line")));
}

TEST_F(PrepareListFileTest, conversion_cut_short_leaves_the_earlier_list_and_no_part_of_the_new_one) {
  const std::string earlier = records_of(numbered_lines(20, "old"));
  write_file("KYN-LIST.RND", earlier);
  write_file("E-MAIL.KYN", text_list_of(numbered_lines(5000, "new")));
  {
    // 5000 lines need 400000 bytes, four times what may be written, so the conversion fails
    // partway. The inner block ends the limit before the files are looked at again.
    FileSizeLimit full_disk(100'000);
    ListStart start;
    try {
      start.run();
      ADD_FAILURE() << "the conversion went through";
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find("KYN-LIST.RND"), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(read_file("KYN-LIST.RND"), earlier);
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}));
}

// --- file errors ------------------------------------------------------------

// What stands in the place of a file is named; a system error gives the
// system's reason.
TEST_F(PrepareListFileTest, file_errors_name_the_file_and_the_reason) {
  struct Case {
    const char* name;
    void (*make)();
    std::string message;
  };
  const std::vector<Case> cases = {
      {"directory_named_as_the_text_list", [] { fs::create_directory("E-MAIL.KYN"); },
       "E-MAIL.KYN is a directory"},
      {"lower_case_directory_named_as_the_text_list", [] { fs::create_directory("e-mail.kyn"); },
       "e-mail.kyn is a directory"},
      {"pipe_named_as_the_text_list", [] { ASSERT_EQ(::mkfifo("E-MAIL.KYN", 0666), 0); },
       "E-MAIL.KYN is not a regular file"},
      {"directory_named_as_the_list_file",
       [] {
         fs::create_directory("KYN-LIST.RND");
         write_file("E-MAIL.KYN", "a\r\n");
       },
       "KYN-LIST.RND: " + std::make_error_code(std::errc::is_a_directory).message()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    c.make();
    // Constructed outside the try block: the error has to come from run(), not from locating the
    // list.
    ListStart start;
    try {
      start.run();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_FALSE(start.end_status);
  }
}

TEST_F(PrepareListFileTest, unreadable_text_list_and_undeletable_empty_one_are_errors) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  {
    write_file("E-MAIL.KYN", "a\r\n");
    fs::permissions("E-MAIL.KYN", fs::perms::none);
    ListStart start;
    EXPECT_THROW(start.run(), std::system_error);
    fs::remove("E-MAIL.KYN");
  }
  {
    write_file("E-MAIL.KYN", "");
    write_file("KYN-LIST.RND", "");
    // Without write permission on the directory its files can still be opened, but none can be
    // removed. Both files must therefore exist beforehand, and deleting the empty text list is the
    // step that fails.
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    ListStart start({keys::kEnter});
    try {
      start.run();
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find("E-MAIL.KYN"), std::string::npos);
      EXPECT_EQ(error.code(), std::make_error_code(std::errc::permission_denied));
    }
    EXPECT_FALSE(start.end_status);
    // Write permission must come back before the fixture removes its directory.
    fs::permissions(".", fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace kyn::testing
