// Record files: records at their offsets, the end state, names matched
// without regard to case, file errors that name the file, and record
// numbers beyond the 16-bit range.
#include "records/record_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "support/file_size_limit.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"
#include "support/unwritable.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

// The directory iterator holds a descriptor of its own while it runs, and that one is counted too.
// The number is therefore good only for comparing one call with another, not as an exact count.
int open_descriptor_count() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Equality of error codes compares the category as well as the number, so a code thrown under
// another category than the generic one would fail here even with the same errno value. The text
// is checked apart from the code, since a user sees only the text.
void expect_file_error(const std::system_error& error, std::string_view file, std::errc reason) {
  const std::string what = error.what();
  EXPECT_NE(what.find(file), std::string::npos) << what;
  EXPECT_EQ(error.code(), std::make_error_code(reason)) << what;
  EXPECT_NE(what.find(std::make_error_code(reason).message()), std::string::npos) << what;
}

// Each case goes both ways: the text into a record, then the expected record back into a text. The
// way back is not always the same text: " a b " returns as " a b", and 81 characters return as 80.
TEST(RecordTextTest, records_are_filled_or_cut_and_texts_lose_trailing_blanks) {
  struct Case {
    const char* name;
    std::string text;
    std::string record;
    std::string text_back;
  };
  const std::string eighty(80, 'x');
  // The length given with "a\0" matters: without it the string would end before the NUL, and the
  // case would be the same as "short".
  const std::vector<Case> cases = {
      {"empty", "", padded_record(""), ""},
      {"short", "a", padded_record("a"), "a"},
      {"inner_blanks_kept", " a b ", padded_record(" a b "), " a b"},
      {"exactly_80", eighty, eighty, eighty},
      {"81_cut_to_80", eighty + "y", eighty, eighty},
      {"nul_bytes_are_not_blanks", std::string("a\0", 2), padded_record(std::string("a\0", 2)),
       std::string("a\0", 2)},
      {"national_letters", "\x84\x86\x94", padded_record("\x84\x86\x94"), "\x84\x86\x94"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_record(c.text), c.record);
    EXPECT_EQ(record_text(c.record), c.text_back);
  }
}

// A new fixture is built for each test, so no file carries over from one to the next. Tests that
// loop over cases that make files open a further temporary directory for each case, for the same
// reason.
class RecordFileTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

TEST_F(RecordFileTest, missing_file_is_created_empty_in_capitals) {
  RecordFile file("kyn-dept.rnd");
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(file.path(), fs::path("KYN-DEPT.RND"));
  EXPECT_EQ(file.record_count(), 0);
  // An empty file is not yet at its end: the state comes from a read that found no record, not
  // from the record count.
  EXPECT_FALSE(file.at_end());
  EXPECT_EQ(directory_entries(), std::set<std::string>{"KYN-DEPT.RND"});
  EXPECT_EQ(fs::file_size("KYN-DEPT.RND"), 0u);
}

// A link whose target is missing stands in the file's place as a working
// link does: it is read through (here: an empty file), never written
// through, so nothing is made where it points.
TEST_F(RecordFileTest, link_to_a_missing_file_opens_empty_and_makes_nothing) {
  fs::create_directory("elsewhere");
  fs::create_symlink("elsewhere/gone.rnd", "KYN-LIST.RND");
  {
    RecordFile file("KYN-LIST.RND");
    EXPECT_TRUE(file.is_open());
    EXPECT_EQ(file.record_count(), 0);
    EXPECT_EQ(file.read_record(1), std::string(80, '\0'));
    EXPECT_TRUE(file.at_end());
    // Opening succeeds and the refusal comes only with the write, so the write is what has to
    // throw. Only the words of the message are checked, as the reason code is left open.
    try {
      file.write_record(1, "through the link");
      ADD_FAILURE() << "a write went through a link to nowhere";
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find("cannot write KYN-LIST.RND"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_FALSE(fs::exists("elsewhere/gone.rnd"));
  // This looks at the link itself, where exists() would follow it. It shows that the failed write
  // did not put a regular file in the link's place.
  EXPECT_TRUE(fs::is_symlink("KYN-LIST.RND"));
  EXPECT_EQ(directory_entries(), (std::set<std::string>{"KYN-LIST.RND", "elsewhere"}));
}

TEST_F(RecordFileTest, records_lie_at_their_offsets_without_separators) {
  {
    RecordFile file("KYN-DEPT.RND");
    file.write_record(1, "a");
    // Record n begins at byte (n - 1) * 80, so record 3 takes bytes 160 to 239 and the length
    // becomes 240. Of the 100 characters only 80 are kept; the rest would run into a fourth
    // record.
    file.write_record(3, std::string(100, 'c'));  // beyond the end: the file grows
    // Fills bytes 80 to 159, the gap left by writing record 3 first. An empty text still stores a
    // full record of padding.
    file.write_record(2, "");
    EXPECT_EQ(file.record_count(), 3);
    EXPECT_EQ(file.length_in_bytes(), 240);
    file.write_record(1, "first");  // overwrites in place
    EXPECT_EQ(file.record_count(), 3);
  }
  // The block above has ended, so the file is closed and the comparison sees what really reached
  // the disk.
  EXPECT_EQ(read_file("KYN-DEPT.RND"),
            padded_record("first") + padded_record("") + std::string(80, 'c'));

  RecordFile again("KYN-DEPT.RND");
  EXPECT_EQ(again.record_count(), 3);
  EXPECT_EQ(again.read_record(1), padded_record("first"));
  EXPECT_EQ(again.read_record(2), padded_record(""));
  EXPECT_EQ(again.read_record(3), std::string(80, 'c'));
}

// The end state follows the latest read alone: record 3 of two sets it, record 1 clears it, record
// 1000 sets it again. A caller must ask before its next read.
TEST_F(RecordFileTest, reading_beyond_the_last_record_gives_zeros_and_sets_the_end_state) {
  write_file("KYN-DEPT.RND", padded_record("one") + padded_record("two"));
  RecordFile file("KYN-DEPT.RND");
  const std::string zeros(80, '\0');

  EXPECT_FALSE(file.at_end());
  EXPECT_EQ(file.read_record(3), zeros);
  EXPECT_TRUE(file.at_end());
  EXPECT_EQ(file.read_record(1), padded_record("one"));
  EXPECT_FALSE(file.at_end());
  EXPECT_EQ(file.read_record(1000), zeros);
  EXPECT_TRUE(file.at_end());
  EXPECT_EQ(file.read_record(2), padded_record("two"));
  EXPECT_FALSE(file.at_end());

  // The read of record 2 had cleared the state, so it is set once more; otherwise the check after
  // open() would pass whatever open() did.
  file.read_record(3);
  file.open("KYN-DEPT.RND");
  EXPECT_FALSE(file.at_end()) << "opening clears the end state";
}

// 84 bytes hold one whole record and 4 bytes over. Reading record 2 must give zeros, not "tail"
// with filling.
TEST_F(RecordFileTest, cut_off_last_record_is_no_record) {
  write_file("KYN-DEPT.RND", padded_record("one") + "tail");
  RecordFile file("KYN-DEPT.RND");
  EXPECT_EQ(file.length_in_bytes(), 84);
  EXPECT_EQ(file.record_count(), 1);
  EXPECT_EQ(file.read_record(2), std::string(80, '\0'));
  EXPECT_TRUE(file.at_end());
}

TEST_F(RecordFileTest, write_records_stores_whole_records_at_once) {
  RecordFile file("KYN-DEPT.RND");
  file.write_record(1, "keep");
  file.write_records(2, padded_record("b") + padded_record("c") + padded_record("d"));
  // No bytes are a whole number of records, namely none: the call is accepted and the count stays
  // at 4.
  file.write_records(5, "");
  EXPECT_EQ(file.record_count(), 4);
  // Nine bytes are no multiple of 80. The comparison below still finds "keep" in record 1, so the
  // refusal comes before anything is written. The file is still open there, so writes may not
  // linger in a buffer of the object.
  EXPECT_THROW(file.write_records(1, "not whole"), std::invalid_argument);
  EXPECT_EQ(read_file("KYN-DEPT.RND"),
            padded_record("keep") + padded_record("b") + padded_record("c") + padded_record("d"));
}

TEST_F(RecordFileTest, record_numbers_beyond_sixteen_bits_work) {
  constexpr std::int32_t kRecords = 40'000;
  const auto text_of = [](std::int32_t n) { return "record " + std::to_string(n); };
  {
    RecordFile file("KYN-LIST.RND");
    std::string batch;
    for (std::int32_t n = 1; n <= kRecords; ++n) batch += padded_record(text_of(n));
    file.write_records(1, batch);
  }
  RecordFile file("KYN-LIST.RND");
  EXPECT_EQ(file.record_count(), kRecords);
  // The numbers lie on both sides of 32,767, the largest a signed 16-bit number holds. 65,536 -
  // 30,000 is 35,536, which such a number would turn into -30,000.
  for (const std::int32_t n : {32'766, 32'767, 32'768, 32'769, 65'536 - 30'000, kRecords}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(file.read_record(n), padded_record(text_of(n)));
    EXPECT_FALSE(file.at_end());
  }
  EXPECT_EQ(file.read_record(kRecords + 1), std::string(80, '\0'));
  EXPECT_TRUE(file.at_end());

  // Beyond the unsigned range too: cut to 16 bits, 70,000 would become 4,464 and overwrite an
  // earlier record. Records 40,001 to 69,999 were never written but count all the same, since the
  // count comes from the length.
  file.write_record(70'000, "far out");
  EXPECT_EQ(file.record_count(), 70'000);
  EXPECT_EQ(file.read_record(70'000), padded_record("far out"));
  EXPECT_EQ(fs::file_size("KYN-LIST.RND"), 70'000u * 80u);
}

// The order of choice is the exact name, then the name in capitals, then the first match in byte
// order, where "Kyn-list.rnd" precedes "kyn-List.rnd" because 'K' sorts before 'k'. Only ASCII
// letters are matched across case, so \x84 does not find \x8e. Cases with two spellings need a
// file system that tells case apart.
TEST_F(RecordFileTest, names_match_without_regard_to_case) {
  struct Case {
    const char* name;
    std::vector<std::string> existing;
    std::string asked;
    std::string resolved;
  };
  const std::vector<Case> cases = {
      {"none_gives_capitals", {}, "kyn-list.rnd", "KYN-LIST.RND"},
      {"lower_case_entry_used", {"kyn-list.rnd"}, "KYN-LIST.RND", "kyn-list.rnd"},
      {"mixed_case_entry_used", {"Kyn-List.Rnd"}, "kyn-list.rnd", "Kyn-List.Rnd"},
      {"exact_name_wins", {"KYN-LIST.RND", "kyn-list.rnd"}, "kyn-list.rnd", "kyn-list.rnd"},
      {"capitals_win_over_others",
       {"KYN-LIST.RND", "kyn-list.rnd"},
       "Kyn-list.rnd",
       "KYN-LIST.RND"},
      {"first_in_order_otherwise",
       {"kyn-List.rnd", "Kyn-list.rnd"},
       "KYN-LIST.RND",
       "Kyn-list.rnd"},
      {"other_names_ignored", {"KYN-LIST.RN", "KYN-LIST.RNDX"}, "kyn-list.rnd", "KYN-LIST.RND"},
      {"signs_only", {"kyn-dept.@"}, "KYN-DEPT.@", "kyn-dept.@"},
      {"national_letters_compared_exactly", {"kyn-\x84.txt"}, "KYN-\x8e.TXT", "KYN-\x8e.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    for (const std::string& name : c.existing) write_file(name, "");
    EXPECT_EQ(resolve_file_name(c.asked), fs::path(c.resolved));
  }
}

TEST_F(RecordFileTest, existing_entry_in_other_case_is_opened_and_no_second_file_made) {
  write_file("kyn-list.rnd", padded_record("old"));
  {
    RecordFile file("KYN-LIST.RND");
    EXPECT_EQ(file.path(), fs::path("kyn-list.rnd"));
    EXPECT_EQ(file.read_record(1), padded_record("old"));
    file.write_record(2, "new");
  }
  EXPECT_EQ(directory_entries(), std::set<std::string>{"kyn-list.rnd"});
  EXPECT_EQ(read_file("kyn-list.rnd"), padded_record("old") + padded_record("new"));
}

TEST_F(RecordFileTest, open_errors_name_the_file_and_the_reason) {
  struct Case {
    const char* name;
    void (*make)();
    std::string asked;
    std::string named;
    std::errc reason;
  };
  // The lower-case directory shows why asked and named are separate: the message gives the entry
  // found on the disk, not the name asked for. The pipe must be refused without a wait, as opening
  // one can block until its other end is opened.
  const std::vector<Case> cases = {
      {"directory_of_that_name", [] { fs::create_directory("KYN-LIST.RND"); }, "KYN-LIST.RND",
       "KYN-LIST.RND", std::errc::is_a_directory},
      {"lower_case_directory", [] { fs::create_directory("kyn-dept.rnd"); }, "KYN-DEPT.RND",
       "kyn-dept.rnd", std::errc::is_a_directory},
      {"pipe_is_not_a_record_file", [] { ASSERT_EQ(::mkfifo("KYN-DEPT.@", 0666), 0); },
       "KYN-DEPT.@", "KYN-DEPT.@", std::errc::invalid_argument},
      {"missing_folder", [] {}, "NOWHERE/KYN-LIST.RND", "NOWHERE/KYN-LIST.RND",
       std::errc::no_such_file_or_directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir inner;
    c.make();
    // Made outside the try block so that it outlives the error and can be shown to be still
    // closed.
    RecordFile file;
    try {
      file.open(c.asked);
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
      expect_file_error(error, c.named, c.reason);
    }
    EXPECT_FALSE(file.is_open());
  }
}

// Lack of write permission is no error on opening; it surfaces at the first write, and the records
// stay readable until then.
TEST_F(RecordFileTest, unwritable_file_is_opened_for_reading_and_refuses_writes) {
  write_file("KYN-LIST.RND", records_of({"first", "second"}));
  const Unwritable read_only("KYN-LIST.RND");
  if (!read_only.in_force()) GTEST_SKIP() << "no way to make a file unwritable here";
  RecordFile file("KYN-LIST.RND");
  EXPECT_EQ(file.record_count(), 2);
  EXPECT_EQ(file.read_record(2), padded_record("second"));
  try {
    file.write_record(3, "third");
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find("cannot write KYN-LIST.RND"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(read_file("KYN-LIST.RND"), records_of({"first", "second"}));
}

TEST_F(RecordFileTest, missing_file_in_an_unwritable_directory_names_why_it_cannot_be_made) {
  fs::create_directory("shared");
  const Unwritable read_only("shared");
  if (!read_only.in_force()) GTEST_SKIP() << "no way to make a directory unwritable here";
  try {
    RecordFile file("shared/KYN-DEPT.RND");
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find("cannot open shared/KYN-DEPT.RND"), std::string::npos) << what;
    // The file is indeed missing, but that is not why the open fails. The error has to come from
    // the attempt to create it, or the user would be told the wrong cause.
    EXPECT_NE(error.code(), std::make_error_code(std::errc::no_such_file_or_directory)) << what;
  }
}

TEST_F(RecordFileTest, write_error_names_the_file_and_the_reason) {
  RecordFile file("KYN-DEPT.RND");
  file.write_record(1, "fits");
  FileSizeLimit limit(1000);
  // Record 13 covers bytes 960 to 1039, so 40 of its bytes fit under the limit of 1000; record 20
  // begins at byte 1520. If the part that fitted stayed, the file would be 1000 bytes long and
  // count 12 records instead of 1.
  for (const std::int32_t n : {13, 20}) {  // 13 is cut off inside the record, 20 lies past it
    SCOPED_TRACE(n);
    try {
      file.write_record(n, "too far");
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
      expect_file_error(error, "KYN-DEPT.RND", std::errc::file_too_large);
    }
    EXPECT_EQ(file.record_count(), 1);
    EXPECT_EQ(fs::file_size("KYN-DEPT.RND"), 80u) << "no cut-off record is left behind";
  }
}

TEST_F(RecordFileTest, moving_hands_over_the_open_file) {
  write_file("KYN-DEPT.RND", padded_record("dept"));
  write_file("KYN-LIST.RND", padded_record("list"));
  const int descriptors_before = open_descriptor_count();
  {
    RecordFile first("KYN-DEPT.RND");
    RecordFile moved(std::move(first));
    EXPECT_FALSE(first.is_open());
    ASSERT_TRUE(moved.is_open());
    EXPECT_EQ(moved.read_record(1), padded_record("dept"));

    RecordFile other("KYN-LIST.RND");
    other = std::move(moved);  // the list file is closed, the department file taken over
    EXPECT_FALSE(moved.is_open());
    EXPECT_EQ(other.path(), fs::path("KYN-DEPT.RND"));
    EXPECT_EQ(other.read_record(1), padded_record("dept"));
    // Three objects are alive but one file is open. Had the assignment not closed the list file,
    // the difference would be 2.
    EXPECT_EQ(open_descriptor_count(), descriptors_before + 1);
  }
  // The destructors of the two emptied objects have nothing to close, and the last owner closes
  // the file it took over.
  EXPECT_EQ(open_descriptor_count(), descriptors_before);
}

}  // namespace
}  // namespace kyn::testing
