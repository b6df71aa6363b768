// The employee list: converting the text list into records.
#include "lists/list_conversion.h"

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

#include "support/file_size_limit.h"
#include "support/headless_terminal.h"
#include "support/list_fixtures.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

// --- the conversion ---------------------------------------------------------

class ConvertTextListTest : public ::testing::Test {
 protected:
  // Converts `text` as E-MAIL.KYN into a fresh KYN-LIST.RND; returns the
  // line count, leaving the list file's bytes in `records_`.
  std::int32_t convert(std::string_view text) {
    // Each call starts with no list file, so a table of cases can call this repeatedly without an
    // earlier case's records passing for the new result.
    fs::remove("KYN-LIST.RND");
    write_file("E-MAIL.KYN", text);
    std::int32_t lines = 0;
    {
      // The inner scope ends the ReplacementFile's lifetime before the list is read back, so
      // `lines` is declared outside it. commit() comes last, once the whole text has been
      // converted.
      ReplacementFile list("KYN-LIST.RND");
      lines = convert_text_list("E-MAIL.KYN", list);
      list.commit();
    }
    records_ = read_file("KYN-LIST.RND");
    return lines;
  }

  // convert() opens its files by bare names, which resolve against the working directory.
  ScopedTempDir dir_;
  std::string records_;
};

TEST_F(ConvertTextListTest, each_line_becomes_one_record) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string eighty(80, 'x');
  // The expected lines are given without padding; records_of() makes the records from them. That
  // is why "  a  " is expected as "  a": trailing blanks and padding are the same bytes in a
  // record. The NUL case passes its length, 8, because a plain literal would end at the first NUL.
  // The Ctrl-Z literal is split before the 6, which would otherwise be read as part of the hex
  // escape.
  const std::vector<Case> cases = {
      {"a_empty_b", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"last_line_without_line_end", "a\r\nb", {"a", "b"}},
      {"trailing_line_end_adds_no_record", "a\r\nb\r\n", {"a", "b"}},
      {"blank_lines_only", "\r\n\r\n", {"", ""}},
      {"empty_text", "", {}},
      {"no_line_end_at_all", "abc", {"abc"}},
      {"lone_line_feeds", "a\nb\n\nc\n", {"a", "b", "", "c"}},
      // A CR ends a line only before LF: every other one is kept, with
      // the text before it.
      {"lone_carriage_returns_end_no_line", "a\rb\r\rc\r", {"a\rb\r\rc\r"}},
      {"cr_inside_an_entry_line",
       "CR\rinside O, X\r\n   o@x.y\r\n",
       {"CR\rinside O, X", "   o@x.y"}},
      {"cr_before_cr_lf", "a\r\r\nb", {"a\r", "b"}},
      {"lf_then_cr", "a\n\rb", {"a", "\rb"}},
      {"ctrl_z_after_line_5",
       "1\r\n2\r\n3\r\n4\r\n5\r\n\x1a"
       "6\r\n7\r\n",
       {"1", "2", "3", "4", "5"}},
      {"ctrl_z_inside_a_line", "a\r\nbc\x1a\r\nd", {"a", "bc"}},
      {"ctrl_z_first", "\x1a\r\na\r\n", {}},
      {"nul_bytes_kept",
       std::string("a\0b\r\n\0\r\n", 8),
       {std::string("a\0b", 3), std::string("\0", 1)}},
      {"national_letters_kept", "J\x84rvi \x8e\x94\r\n", {"J\x84rvi \x8e\x94"}},
      {"exactly_80", eighty + "\r\nb", {eighty, "b"}},
      {"long_line_cut_to_80", eighty + "yyyy\r\nb\r\n", {eighty, "b"}},
      {"long_line_cut_with_its_cr", std::string(200, 'x') + "\rb\nc", {eighty, "c"}},
      {"blanks_kept_as_blanks", "  a  \r\n", {"  a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert(c.text), static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(records_, records_of(c.lines));
  }
}

TEST_F(ConvertTextListTest, utf8_lists_turn_into_code_page437_and_others_stay_byte_for_byte) {
  // 81 letters of two bytes each make 162 bytes. Cutting to 80 after the conversion keeps 80
  // letters; cutting the UTF-8 bytes first would keep only 40.
  const std::string eighty_a_umlauts = [] {
    std::string text;
    for (int i = 0; i < 81; ++i) text += "\xC3\xA4";
    return text;
  }();
  // The choice is made for the whole text: a single byte that breaks UTF-8 leaves even the valid
  // sequences before it unconverted. Bytes after Ctrl-Z have no say, so \x94\xFF there does not
  // stop \xC3\xA5 from becoming \x86.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> records;
  } cases[] = {
      {"UTF-8 names",
       "Al\xC3\xA5s Harald, Mark\xC3\xB6\r\n   harald@mark.kyn\r\n",
       {"Al\x86s Harald, Mark\x94", "   harald@mark.kyn"}},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xC3\x96man\r\n", {"\x99man"}},
      {"81 characters cut at 80 after the conversion",
       eighty_a_umlauts + "\r\n",
       {std::string(80, '\x84')}},
      {"code page 437 list", "Al\x86s Harald, Mark\x94\r\n", {"Al\x86s Harald, Mark\x94"}},
      {"UTF-8 broken by one code page 437 byte", "\xC3\xA5 and \x94\r\n", {"\xC3\xA5 and \x94"}},
      {"UTF-8 up to the end of text, anything after it", "\xC3\xA5\x1A\x94\xFF", {"\x86"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert(c.text), static_cast<std::int32_t>(c.records.size()));
    EXPECT_EQ(records_, records_of(c.records));
  }
}

TEST_F(ConvertTextListTest, three_lines_make_their_exact_records) {
  EXPECT_EQ(convert("a\r\n\r\nb\r\n"), 3);
  // Three records of 80 bytes, with no header and no line ends between them. This has to be an
  // ASSERT: substr() throws when its start lies beyond the end of a shorter string.
  ASSERT_EQ(records_.size(), 240u);
  EXPECT_EQ(records_.substr(0, 80), "a" + std::string(79, ' '));
  EXPECT_EQ(records_.substr(80, 80), std::string(80, ' '));
  EXPECT_EQ(records_.substr(160, 80), "b" + std::string(79, ' '));
}

// The text is read in chunks; a line end split between two reads is still
// one line end, wherever a chunk of any power-of-two size ends.
TEST_F(ConvertTextListTest, line_end_split_across_reads_is_one_line_end) {
  for (std::size_t boundary = 1024; boundary <= (1u << 20); boundary *= 2) {
    SCOPED_TRACE(boundary);
    // One byte short of the boundary, so the CR is the last byte before it and the LF the first
    // after: at 1024 they sit at offsets 1023 and 1024.
    const std::string before(boundary - 1, 'x');
    EXPECT_EQ(convert(before + "\r\nb\r\n"), 2);
    EXPECT_EQ(records_, records_of({std::string(80, 'x'), "b"}));
    // The CR is followed by b, so the line runs on to the final LF, and the b falls beyond the 80
    // bytes kept.
    EXPECT_EQ(convert(before + "\rb\r\n"), 1) << "a lone CR ending a read ends no line";
    EXPECT_EQ(records_, records_of({std::string(80, 'x')}));
  }
}

TEST_F(ConvertTextListTest, five_megabyte_line_gives_one_record) {
  std::string line(5 << 20, 'z');
  // Bytes '!' to 'p', 80 different characters and no blank, so a record that is shifted or taken
  // from later in the line cannot match.
  for (std::size_t i = 0; i < 80; ++i) line[i] = static_cast<char>('!' + i);
  EXPECT_EQ(convert(line), 1);
  EXPECT_EQ(records_, line.substr(0, 80));
  // One line ends in CR LF and the other in a lone LF, and the second must start afresh after more
  // than five million bytes.
  EXPECT_EQ(convert(line + "\r\n" + line + "\n"), 2);
  EXPECT_EQ(records_, line.substr(0, 80) + line.substr(0, 80));
}

TEST_F(ConvertTextListTest, list_beyond_sixteen_bit_record_numbers_is_read_right) {
  constexpr int kLines = 40'000;
  const std::vector<std::string> lines = numbered_lines(kLines, "user");
  EXPECT_EQ(convert(text_list_of(lines)), kLines);
  RecordFile list("KYN-LIST.RND");
  EXPECT_EQ(list.record_count(), kLines);
  // Both sides of 32,767, the largest signed 16-bit number, along with the first and last records.
  // Record numbers start at 1 and the vector at 0, so record 32,768 is lines[32'767].
  for (const int n : {1, 32'767, 32'768, kLines}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(list.read_record(n), padded_record(lines[n - 1]));
  }
  // The end shows only after a read past the last record, here number 40,001.
  list.read_record(kLines + 1);
  EXPECT_TRUE(list.at_end());
}

// A text list changed within the second its list file was made in is a
// change: the times are compared to the nanosecond.
TEST(TextListNewerThanListTest, times_count_to_the_nanosecond) {
  // The list's own time is 500,000,000 ns into the same second, so one nanosecond later counts as
  // newer, while an equal time does not.
  const struct {
    long text_nanoseconds;
    bool newer;
  } cases[] = {{500'000'001, true}, {500'000'000, false}, {499'999'999, false}};
  const TempDir dir;
  dir.write("E-MAIL.KYN", text_list_of(numbered_lines(70, "x")));
  dir.write("KYN-LIST.RND", records_of(numbered_lines(70, "x")));
  const auto set_time = [&](const char* name, long nanoseconds) {
    const timespec times[2] = {{1'700'000'000, nanoseconds}, {1'700'000'000, nanoseconds}};
    // A failed ASSERT in a lambda leaves only the lambda; the test itself runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
  };
  // Set after both files are written, since a later write would replace the time. Only the text
  // list's time then varies between cases.
  set_time("KYN-LIST.RND", 500'000'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text_nanoseconds);
    set_time("E-MAIL.KYN", c.text_nanoseconds);
    EXPECT_EQ(text_list_newer_than_list(dir / "E-MAIL.KYN", dir / "KYN-LIST.RND"), c.newer);
  }
}

}  // namespace
}  // namespace kyn::testing
