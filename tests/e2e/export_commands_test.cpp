// The commands for mail programs, address books and spreadsheets: the
// extraction's formats, the query, the census as CSV, what they answer
// when nothing is found or the words are wrong, and a list changed since
// it was converted. The formats' own readers check the shapes in
// tests/formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "lists/census/census_formats.h"
#include "lists/formats/extraction_formats.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"
#include "text/word_list.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// The sample list, converted, in a fresh directory.
class EndToEndExport : public ::testing::Test {
 protected:
  EndToEndExport() {
    // The sample files must be there before their times are set: last_write_time throws when a
    // file is missing.
    with_sample_list(dir_);
    // The list file was made after the text list.
    ages_list_file(-10);
  }

  // Sets the text list's time `seconds` after the list file's.
  void ages_list_file(int seconds) {
    // The list file's own time is the reference, not the clock, so a second call replaces the
    // first instead of adding to it: -10 and then 10 leaves the text list ten seconds newer. Both
    // files must exist.
    const fs::file_time_type list_time = fs::last_write_time(dir_ / "KYN-LIST.RND");
    fs::last_write_time(dir_ / "E-MAIL.KYN", list_time + std::chrono::seconds(seconds));
  }

  ScratchDir dir_;
};

// Status 3 goes with a chosen format, --print included. Without one the answer is the count, and
// "0 hits" is a success with status 0.
TEST_F(EndToEndExport, nothing_found_prints_nothing_writes_the_empty_files_and_exits_3) {
  for (const std::string_view name : extraction_format_names()) {
    const std::string format(name);
    SCOPED_TRACE(format);
    // Put back before every format: the run before has emptied the file, and an empty one found
    // afterwards would not show that this run wrote it.
    dir_.write("KYN-DEPT.CC", "earlier");
    const PipedRun result = run_kyn_list(dir_.path(), {"--extract", "--format", format, "zzz"});
    EXPECT_EQ(result.status, (ExitStatus{3, 0}));
    EXPECT_EQ(result.stdout_bytes, "");
    // Compared whole, so the order counts too: the unknown code is told first, the empty result
    // second, and nothing may stand between them.
    EXPECT_EQ(result.stderr_bytes,
              "kyn-list: \"zzz\" is no known department code; searched anyway\n"
              "kyn-list: nothing found\n");
    for (const char* name : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"})
      EXPECT_EQ(dir_.read(name), "") << name;
  }
  const PipedRun printed = run_kyn_list(dir_.path(), {"--extract", "--print", "zzz"});
  EXPECT_EQ(printed.status, (ExitStatus{3, 0}));
  EXPECT_EQ(printed.stdout_bytes, "");
  const PipedRun counted = run_kyn_list(dir_.path(), {"--extract", "zzz"});
  EXPECT_EQ(counted.status, (ExitStatus{0, 0})) << "without a format the count is the answer";
  EXPECT_EQ(counted.stdout_bytes, "0 hits\n");
}

TEST_F(EndToEndExport, print_is_the_short_name_of_the_cc_format) {
  const PipedRun printed = run_kyn_list(dir_.path(), {"--extract", "--print", "qrt", "bx"});
  const PipedRun formatted =
      run_kyn_list(dir_.path(), {"--extract", "--format", "cc", "qrt", "bx"});
  EXPECT_EQ(printed.status, (ExitStatus{0, 0}));
  EXPECT_EQ(formatted.stdout_bytes, printed.stdout_bytes);
  // Two empty outputs would be equal as well; an address of the department shows that the
  // extraction printed something.
  EXPECT_NE(printed.stdout_bytes.find("@qrt.kyn.example, "), std::string::npos);
  const PipedRun report = run_kyn_list(dir_.path(), {"--census", "--print"});
  const PipedRun text = run_kyn_list(dir_.path(), {"--census", "--format", "text"});
  EXPECT_EQ(text.stdout_bytes, report.stdout_bytes);
}

TEST_F(EndToEndExport, the_census_as_csv_has_a_row_per_department_and_no_totals) {
  const PipedRun csv = run_kyn_list(dir_.path(), {"--census", "--format", "csv"});
  EXPECT_EQ(csv.status, (ExitStatus{0, 0}));
  ASSERT_TRUE(csv.stdout_bytes.starts_with("code,name,count\r\n")) << csv.stdout_bytes;
  // The line end before the code ties it to the start of a row, so the letters qrt inside a name
  // or an address cannot match.
  EXPECT_NE(csv.stdout_bytes.find("\r\nqrt,Hjortronlära,"), std::string::npos);
  EXPECT_EQ(csv.stdout_bytes.find("TOTAL"), std::string::npos);
  const PipedRun totals = run_kyn_list(dir_.path(), {"--census"});
  // The plain census begins its answer with the number of departments; stoi reads those digits and
  // stops at the first other character. It throws if the answer starts with something else.
  const int departments = std::stoi(totals.stdout_bytes);
  // One line end for the header and one for each department: 12 departments make 13. A row of
  // totals or a row missing would break the sum.
  EXPECT_EQ(std::count(csv.stdout_bytes.begin(), csv.stdout_bytes.end(), '\n'), departments + 1);
}

// "w1 w2 ..." of `count` words, as a mail program hands them over.
std::string many_words(int count) {
  // One string, and so one argument when it is passed on: a count of 3 gives "w1 w2 w3", with no
  // blank at either end, and 0 gives an empty string.
  std::string words;
  for (int i = 1; i <= count; ++i) words += (i > 1 ? " w" : "w") + std::to_string(i);
  return words;
}

TEST_F(EndToEndExport, the_query_answers_in_the_mail_programs_protocol) {
  // The first case takes its two texts from different fields of one entry, the name and the
  // department. The last hands over an escape byte, a right-to-left override and a combining
  // accent; the doubled backslashes in its first line mean that the answer spells them out as
  // visible characters.
  const struct {
    const char* name;
    std::vector<std::string> texts;
    int status;
    std::string first_line;
    std::vector<std::string> entries;  // address TAB name TAB department
  } cases[] = {
      {"every text must be held, case aside",
       {"SKÖLD", "hjort"},
       0,
       "1 entry holds SKÖLD hjort",
       {"sven.skoldkvist@qrt.kyn.example\tSköldkvist Sven\tHjortronlära"}},
      {"an address part",
       {"skoldkvist@"},
       0,
       "1 entry holds skoldkvist@",
       {"sven.skoldkvist@qrt.kyn.example\tSköldkvist Sven\tHjortronlära"}},
      {"nothing", {"zzzz"}, 1, "No entry holds zzzz", {}},
      {"words that would clear the terminal, echoed escaped",
       {"sv\x1b[2Jen", "\u202e\u0301"},
       1,
       "No entry holds sv\\x1b[2Jen \\u202e\\u0301",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"--query"};
    arguments.insert(arguments.end(), c.texts.begin(), c.texts.end());
    const PipedRun result = run_kyn_list(dir_.path(), arguments);
    EXPECT_EQ(result.status, (ExitStatus{c.status, 0}));
    // The whole answer is built and compared for equality, so an entry too many fails as well as
    // one missing, and a query that finds nothing prints its first line alone.
    std::string expected = c.first_line + "\n";
    for (const std::string& entry : c.entries) expected += entry + "\n";
    EXPECT_EQ(result.stdout_bytes, expected);
    EXPECT_EQ(result.stderr_bytes, "");
  }
}

TEST_F(EndToEndExport, wrong_formats_are_usage_errors) {
  // The names come from the program's own table, so a format added there changes the expected
  // messages with it.
  const std::string extraction_formats = listed(extraction_format_names());
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--extract", "--format", "pdf", "qrt"},
       "kyn-list: unknown format \"pdf\": --extract --format takes " + extraction_formats + "\n"},
      {{"--census", "--format", "vcard"},
       "kyn-list: unknown format \"vcard\": --census --format takes " +
           listed(census_format_names()) + "\n"},
      {{"--extract", "qrt", "--format"},
       "kyn-list: --format needs one of " + extraction_formats + "\n"},
      {{"--extract", "--print", "--format", "csv", "qrt"},
       "kyn-list: one of --print and --format, once\n"},
      {{"--convert", "--format", "csv"}, "kyn-list: --format goes with --extract or --census\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const PipedRun result = run_kyn_list(dir_.path(), c.arguments);
    EXPECT_EQ(result.status, (ExitStatus{2, 0}));
    // Just the start is compared, which leaves open what the program prints after the message.
    EXPECT_TRUE(result.stderr_bytes.starts_with(c.message)) << result.stderr_bytes;
    EXPECT_EQ(result.stdout_bytes, "");
    // The cases share one directory, so the file's absence shows that no case up to this one got
    // as far as writing it.
    EXPECT_FALSE(fs::exists(dir_ / "KYN-DEPT.CC"));
  }
}

TEST_F(EndToEndExport, the_settings_file_names_the_organisation_and_the_ldap_base) {
  dir_.write("kyn-list.toml",
             "[contact]\ninstitution = \"Kyrkmyra Institute \u2013 KYN\"\n[ldap]\nbase = "
             "\"o=Kyrkmyra,c=se\"\n");
  const PipedRun ldif = run_kyn_list(dir_.path(), {"--extract", "--format", "ldif", "qrt"});
  EXPECT_EQ(ldif.status, (ExitStatus{0, 0}));
  EXPECT_NE(ldif.stdout_bytes.find("\ndn: ou=qrt,o=Kyrkmyra,c=se\n"), std::string::npos);
  // The comma before ou=qrt makes this a longer name than the department's own, which has a blank
  // there: an entry placed below the department, under the same base.
  EXPECT_NE(ldif.stdout_bytes.find(",ou=qrt,o=Kyrkmyra,c=se\n"), std::string::npos);
  // The base from the settings has to replace the other one everywhere; a single entry left under
  // dc=kyn would split the tree.
  EXPECT_EQ(ldif.stdout_bytes.find("dc=kyn"), std::string::npos);
  const PipedRun vcard = run_kyn_list(dir_.path(), {"--extract", "--format", "vcard", "qrt"});
  EXPECT_NE(vcard.stdout_bytes.find("\r\nORG:Kyrkmyra Institute \u2013 KYN;Hjortronlära\r\n"),
            std::string::npos)
      << "the file's text, though code page 437 lacks the dash";
}

// The whole of stderr in the tests that use it, so they compare for equality. The query words the
// same notice without the prefix, in brackets on its first line.
constexpr std::string_view kChanged =
    "kyn-list: E-MAIL.KYN changed after KYN-LIST.RND was made from it: kyn-list --convert takes "
    "it up\n";

TEST_F(EndToEndExport, a_list_changed_after_its_conversion_is_named_by_every_command) {
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"--extract", "qrt"}, {"--census"}}) {
    SCOPED_TRACE(arguments.front());
    // The round before left the text list newer, so it is made older again; the silent run that
    // follows shows that the notice comes from the times and not from the command.
    ages_list_file(-10);
    EXPECT_EQ(run_kyn_list(dir_.path(), arguments).stderr_bytes, "");
    ages_list_file(10);
    const std::string before = dir_.read("KYN-LIST.RND");
    const PipedRun result = run_kyn_list(dir_.path(), arguments);
    EXPECT_EQ(result.status, (ExitStatus{0, 0}));
    EXPECT_EQ(result.stderr_bytes, kChanged);
    EXPECT_EQ(dir_.read("KYN-LIST.RND"), before) << "nothing converted unasked";
  }
}

// A mail program paints the query's stderr over its screen: the notice is
// in the first line, which it shows as its status, and stderr stays empty
// whatever happens.
TEST_F(EndToEndExport, the_query_says_everything_in_its_first_line_and_nothing_on_stderr) {
  ages_list_file(10);
  const PipedRun changed = run_kyn_list(dir_.path(), {"--query", "skoldkvist@"});
  EXPECT_EQ(changed.status, (ExitStatus{0, 0}));
  EXPECT_EQ(changed.stderr_bytes, "");
  EXPECT_TRUE(changed.stdout_bytes.starts_with(
      "1 entry holds skoldkvist@ (E-MAIL.KYN changed after KYN-LIST.RND was made from it: "
      "kyn-list --convert takes it up)\nsven.skoldkvist@qrt.kyn.example\t"))
      << changed.stdout_bytes;
  const PipedRun none = run_kyn_list(dir_.path(), {"--query", "zzzz"});
  EXPECT_EQ(none.status, (ExitStatus{1, 0}));
  EXPECT_EQ(none.stderr_bytes, "");
  EXPECT_TRUE(none.stdout_bytes.starts_with("No entry holds zzzz (E-MAIL.KYN changed"))
      << none.stdout_bytes;
  dir_.write("kyn-list.toml", "[ldap]\nbase = 4\n");
  const PipedRun fault = run_kyn_list(dir_.path(), {"--query", "sven"});
  EXPECT_EQ(fault.status, (ExitStatus{1, 0}));
  EXPECT_EQ(fault.stderr_bytes, "");
  EXPECT_EQ(fault.stdout_bytes,
            "kyn-list: kyn-list.toml:2:8: \"base\": the base DN must be a string in quotes\n");
  // The faulty settings go first: while they are there the query answers with their fault, as just
  // seen, and the missing list might never be told.
  fs::remove(dir_ / "kyn-list.toml");
  fs::remove(dir_ / "KYN-LIST.RND");
  const PipedRun no_list = run_kyn_list(dir_.path(), {"--query", "sven"});
  EXPECT_EQ(no_list.status, (ExitStatus{1, 0}));
  EXPECT_EQ(no_list.stderr_bytes, "");
  EXPECT_TRUE(no_list.stdout_bytes.starts_with("kyn-list: KYN-LIST.RND is missing"))
      << no_list.stdout_bytes;
}

// "a a a ..." of `count` words.
std::string the_word_a_times(int count) {
  // The first word is there from the start, so the loop adds count - 1 more: 64 gives 64 words in
  // 127 characters. As every text must be held by an entry, one short word repeated can reach the
  // limit and still find something.
  std::string words = "a";
  for (int i = 1; i < count; ++i) words += " a";
  return words;
}

// Whatever words a mail program passes on are the query's texts, and
// every refusal is the answer's first line: more words than the query
// takes, a directory it cannot enter.
TEST_F(EndToEndExport, every_word_after_the_query_is_text_and_every_refusal_its_first_line) {
  // Place decides what -C means: before --query it is the option that changes directory, after it
  // a text like the others. An empty stdout_start fits any answer, so the case of 64 words rests
  // on its status and the silent stderr.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string stdout_start;
  } cases[] = {
      {"an option's word", {"--query", "--help"}, 1, "No entry holds --help\n"},
      {"-C and a directory", {"--query", "-C", "/tmp", "alby"}, 1, "No entry holds -C /tmp alby\n"},
      {"another command's word",
       {"--query", "--check", "sven"},
       1,
       "No entry holds --check sven\n"},
      {"64 words, as many as it takes", {"--query", the_word_a_times(64)}, 0, ""},
      {"65 words",
       {"--query", many_words(65)},
       2,
       "kyn-list: --query takes no more than 64 words\n"},
      {"a directory it cannot enter",
       {"-C", "no-such-directory", "--query", "sven"},
       1,
       "kyn-list: cannot enter no-such-directory: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PipedRun result = run_kyn_list(dir_.path(), c.arguments);
    EXPECT_EQ(result.status, (ExitStatus{c.status, 0})) << result.stdout_bytes;
    EXPECT_TRUE(result.stdout_bytes.starts_with(c.stdout_start)) << result.stdout_bytes;
    EXPECT_EQ(result.stderr_bytes, "");
  }
}

// A letter code page 437 lacks cannot be in the list, whose "?" signs
// stand for such letters of a list saved in UTF-8: a text holding one
// finds nothing, while a "?" typed finds the sign.
TEST(EndToEndQuery, a_letter_code_page_437_lacks_finds_nothing) {
  ScratchDir dir;
  // Two entries follow the filler, each a line with name and department and an indented one with
  // the address. \x94 is ö in code page 437; the escape ends there because l is no hexadecimal
  // digit.
  std::vector<std::string> lines = kyn::testing::numbered_lines(70, "x");
  for (const char* line : {"Nowak ?ukasz, Sj\x94laboratoriet", "   lukasz.nowak@sjo.kyn.example",
                           "Nowak Lukas, Sj\x94laboratoriet", "   lukas.nowak@sjo.kyn.example"})
    lines.push_back(line);
  dir.write("KYN-LIST.RND", kyn::testing::records_of(lines));
  // "nowak" alone finds both entries, yet together with the Polish word it finds none: a text that
  // cannot be held must fail the whole query, not be dropped from it.
  const struct {
    std::vector<std::string> texts;
    int status;
    std::string first_line;
  } cases[] = {
      {{"\u0142ukasz"}, 1, "No entry holds \u0142ukasz"},
      {{"nowak", "\u0141UKASZ"}, 1, "No entry holds nowak \u0141UKASZ"},
      {{"?ukasz"}, 0, "1 entry holds ?ukasz"},
      {{"nowak"}, 0, "2 entries hold nowak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    std::vector<std::string> arguments = {"--query"};
    arguments.insert(arguments.end(), c.texts.begin(), c.texts.end());
    const PipedRun result = run_kyn_list(dir.path(), arguments);
    EXPECT_EQ(result.status, (ExitStatus{c.status, 0}));
    EXPECT_TRUE(result.stdout_bytes.starts_with(c.first_line + "\n")) << result.stdout_bytes;
  }
}

TEST_F(EndToEndExport, a_list_changed_after_its_conversion_is_named_when_the_screens_end) {
  ages_list_file(10);
  ScratchDir outputs;
  SessionOptions options;
  // Kept apart from the terminal, where the screens are painted, and outside the directory the
  // program works in. It is read once the program has exited, as the notice comes at the end.
  options.stderr_file = outputs / "stderr";
  PtySession session(kyn_list_program(), dir_.path(), options);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_EQ(outputs.read("stderr"), kChanged);
}

}  // namespace
}  // namespace kyn::e2e
