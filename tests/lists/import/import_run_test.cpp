// The whole import from a CSV file into a list directory: the list it
// writes (which the list check finds nothing wrong in), what it keeps of
// today's list, what it refuses, and what it leaves untouched.
#include "lists/import/import_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lists/list_check.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

namespace fs = std::filesystem;

// Keeps what the import reports in three strings, one for each kind of message, so that a test can
// search them afterwards. A line end is added to notices and answers, while the settings lines are
// kept as they come.
class KeptReport final : public ImportReport {
 public:
  void notice(const std::string& message) override { notices += message + "\n"; }
  void settings_lines(const std::string& lines) override { pasted += lines; }
  void answer(const std::string& line) override { answers += line + "\n"; }
  std::string notices, pasted, answers;
};

// Collects what the list check finds as text, with the line's number where there is one. An empty
// text means the check found nothing, which is how the tests use it.
class CountedFindings final : public ListFindings {
 public:
  void found(std::int32_t line, std::string_view message) override {
    text += std::to_string(line) + ": " + std::string(message) + "\n";
  }
  void found_in_list(std::string_view message) override { text += std::string(message) + "\n"; }
  std::string text;
};

// A heading of 23 lines, as a keeper writes one.
std::string heading(const std::string& end) {
  // The caller chooses the line end, so that a test can see whether the import keeps it.
  std::string text;
  for (int i = 1; i <= 23; ++i) text += "  Heading line " + std::to_string(i) + end;
  return text;
}

// Each test gets an empty list directory and a separate one for its sources, so the CSV files
// never turn up among the files of the list. The department table holds its names in code page
// 437, where \x94 is ö.
class ImportRun : public ::testing::Test {
 protected:
  ImportRun() {
    settings_.list_directory = list_.path();
    settings_.departments = DepartmentTable(
        std::vector<Department>{{"bot", "Botanik"}, {"hj\x94", "Hj\x94rtst\x84lle"}});
  }

  // A CSV of `people` rows "surname,given,department,address".
  std::string source(const std::vector<std::string>& people, const std::string& name = "p.csv") {
    std::string text = "Last name,First name,Department,Email\r\n";
    for (const std::string& row : people) text += row + "\r\n";
    // The same name overwrites the file before it, so a test that needs two sources at once gives
    // the second a name of its own.
    write_file(sources_ / name, text);
    return (sources_ / name).string();
  }

  ImportOutcome import(const std::string& from, bool dry_run = false, bool force = false) {
    // The report is emptied first, so it holds the words of the latest import only. The settings
    // are read at each call, and a test may change them between two imports.
    report_ = {};
    QuietImportProgress quiet;
    return run_import({from, dry_run, force}, settings_, report_, quiet);
  }

  std::string text_list() const { return read_file(list_ / "E-MAIL.KYN"); }
  timespec modified(const char* name) const {
    struct stat status {};
    ::stat((list_ / name).c_str(), &status);
    return status.st_mtim;
  }
  std::string findings() const {
    CountedFindings found;
    check_text_list(list_ / "E-MAIL.KYN", settings_.departments, found);
    return found.text;
  }

  TempDir list_;
  TempDir sources_;
  Settings settings_;
  KeptReport report_;
};

TEST_F(ImportRun, keeps_todays_heading_and_closing_lines_in_its_encoding_and_line_ends) {
  const std::string closing = "\n  Closing line\n";
  write_file(list_ / "E-MAIL.KYN",
             heading("\n") + "\u00d6st Bo, Botanik\n   bo@bot.example\n" + closing);
  // Åsa's department is left empty, so it has to come from the table by the code in her address.
  // The source names her first, yet the list puts Berg before Åkerström.
  const std::string from = source(
      {"\u00c5kerstr\u00f6m,\u00c5sa,,asa@hj\u00f6.kyn.example", "Berg,Bo,Botanik,bo@bot.example"});
  EXPECT_EQ(import(from), ImportOutcome::kWritten);
  // The list is filled up with blank lines to 63: 23 of heading, 4 for two people and 2 of closing
  // leave 34 between the people and the closing lines.
  EXPECT_EQ(text_list(), heading("\n") +
                             "Berg Bo, Botanik\n   bo@bot.example\n"
                             "\u00c5kerstr\u00f6m \u00c5sa, Hj\u00f6rtst\u00e4lle\n"
                             "   asa@hj\u00f6.kyn.example\n" +
                             std::string(63 - 23 - 4 - 2, '\n') + closing);
  EXPECT_EQ(findings(), "");
  // The records are the conversion's: the list in code page 437.
  const std::string records = read_file(list_ / "KYN-LIST.RND");
  // Each of the 63 lines is a record of 80 bytes, whatever its length in the text.
  ASSERT_EQ(records.size(), 63u * 80u);
  // Record 25, counted from 0, comes after the 23 of heading and the 2 of Berg Bo. The 14 bytes
  // are 14 characters, as code page 437 gives each letter one byte.
  EXPECT_EQ(records.substr(25 * 80, 14), "\x8fkerstr\x94m \x8fsa,");
  // Öst Bo's address is Berg Bo's now: the one person, renamed.
  EXPECT_NE(report_.answers.find("1 added, 0 removed, 1 changed, 0 unchanged"), std::string::npos)
      << report_.answers;
}

TEST_F(ImportRun, a_list_made_from_nothing_has_the_settings_heading_in_code_page_437) {
  settings_.contact.name = "Kari Keeper";
  // There is no list yet, so there is no heading, encoding or line end to keep: the heading is
  // made from the contact in the settings, and the lines end in CR LF.
  EXPECT_EQ(import(source({"Berg,Bo,Botanik,bo@bot.example"})), ImportOutcome::kWritten);
  const std::string text = text_list();
  EXPECT_NE(text.find("  Kari Keeper\r\n"), std::string::npos);
  EXPECT_NE(text.find("\xCD\xCD\xCD"), std::string::npos) << "a double rule, in code page 437";
  EXPECT_NE(text.find("\r\nBerg Bo, Botanik\r\n   bo@bot.example\r\n"), std::string::npos);
  EXPECT_EQ(findings(), "");
}

TEST_F(ImportRun, a_source_of_fewer_than_half_of_todays_people_is_refused_unless_forced) {
  const std::string all = source({"A,A,,a@bot.x", "B,B,,b@bot.x", "C,C,,c@bot.x"});
  ASSERT_EQ(import(all), ImportOutcome::kWritten);
  const std::string before = text_list();
  // One person out of three is fewer than half, as 1 is below 1.5. The second file name leaves the
  // first source as it was.
  const std::string one = source({"A,A,,a@bot.x"}, "one.csv");
  EXPECT_THROW(import(one), ImportFailed);
  EXPECT_THROW(import(one, true), ImportFailed) << "a dry run says it would be refused";
  EXPECT_THROW(import(source({}, "none.csv")), ImportFailed);
  // None of the three refusals may have touched the list, the empty source's included. Only the
  // forced import after this removes people.
  EXPECT_EQ(text_list(), before);
  EXPECT_EQ(import(one, false, true), ImportOutcome::kWritten);
  EXPECT_EQ(text_list().find("b@bot.x"), std::string::npos);
}

TEST_F(ImportRun, the_same_source_again_touches_neither_file) {
  const std::string from = source({"Berg,Bo,Botanik,bo@bot.example"});
  ASSERT_EQ(import(from), ImportOutcome::kWritten);
  const timespec text_time = modified("E-MAIL.KYN");
  const timespec list_time = modified("KYN-LIST.RND");
  // A dry run comes first each time, and its outcome must foretell that of the real run after it.
  EXPECT_EQ(import(from, true), ImportOutcome::kWouldChangeNothing);
  EXPECT_EQ(import(from), ImportOutcome::kUnchanged);
  EXPECT_EQ(modified("E-MAIL.KYN").tv_nsec, text_time.tv_nsec);
  EXPECT_EQ(modified("KYN-LIST.RND").tv_nsec, list_time.tv_nsec);
  // A list file that is not the text's records is made again, alone.
  write_file(list_ / "KYN-LIST.RND", "stale");
  EXPECT_EQ(import(from, true), ImportOutcome::kWouldChange);
  EXPECT_EQ(import(from), ImportOutcome::kWritten);
  // Only the stale file is written again. The text was right already and keeps its time.
  EXPECT_EQ(modified("E-MAIL.KYN").tv_nsec, text_time.tv_nsec);
  EXPECT_EQ(read_file(list_ / "KYN-LIST.RND").size(), 63u * 80u);
}

TEST_F(ImportRun, people_the_list_cannot_hold_and_codes_the_table_lacks_are_named) {
  // The header is row 1, so Berg is row 2 and Again row 3, whose address differs from Berg's only
  // in letter case. The two people with the code zoo give it different department names.
  const std::string from =
      source({"Berg,Bo,Botanik,bo@bot.example", "Again,Al,Bot,BO@bot.example", "None,Ned,Bot,",
              "Zoo,Zed,Zoologi,zed@zoo.example", "Zoo,Zak,\"Zoologi, norr\",zak@zoo.example"});
  ASSERT_EQ(import(from), ImportOutcome::kWritten);
  EXPECT_NE(report_.notices.find("p.csv: row 3 (Again Al): the address BO@bot.example again, "
                                 "first at row 2; left out"),
            std::string::npos)
      << report_.notices;
  EXPECT_NE(report_.notices.find("row 4 (None Ned): no address; left out"), std::string::npos);
  EXPECT_NE(report_.notices.find("1 department code the department table does not know, of 2 "
                                 "people, who are kept"),
            std::string::npos);
  // The line can be pasted into the settings: it takes the first name met for the code and gives
  // the other one as a comment, for the keeper to choose.
  EXPECT_EQ(report_.pasted, "zoo = \"Zoologi\"  # also given: \"Zoologi, norr\"\n");
  EXPECT_NE(text_list().find("zed@zoo.example"), std::string::npos);

  settings_.import_keeps_unknown_departments = false;
  // The import has to be forced: today's list holds three people, and without the two of the
  // unknown code only Berg is left, fewer than half.
  ASSERT_EQ(import(from, false, true), ImportOutcome::kWritten);
  EXPECT_EQ(text_list().find("zoo.example"), std::string::npos);
  EXPECT_EQ(findings(), "");
}

TEST_F(ImportRun, a_source_that_fails_half_way_writes_nothing) {
  const std::string from = source({"Berg,Bo,Botanik,bo@bot.example"});
  ASSERT_EQ(import(from), ImportOutcome::kWritten);
  const std::string before = text_list();
  // Row 2 reads well and row 3 opens a quote that never closes, so the fault comes to light only
  // after a good record has been read.
  const std::string broken = source({"Ek,Eva,Bot,eva@bot.example", "Ny,Nils,\"Bot"}, "b.csv");
  try {
    import(broken);
    // Without this an import that went through would let the test pass, as the checks of the
    // message stand in the catch.
    ADD_FAILURE() << "no failure";
  } catch (const ImportFailed& failure) {
    EXPECT_EQ(std::string(failure.what()),
              broken + ": cut short: row 3 ends inside a field in quotes; nothing is written");
  }
  EXPECT_EQ(text_list(), before);
  EXPECT_EQ(fs::directory_iterator(list_.path()) == fs::directory_iterator(), false);
  // Only the two files of the list may be there, so a temporary file left by the failed import
  // would show. The names are sorted because a directory gives them in no set order.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(list_.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}));
}

}  // namespace
}  // namespace kyn::testing
