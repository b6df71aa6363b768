// Start-up as a user meets it: the missing-list screen, the one-time
// conversion of the text list, and the ways the program refuses to start
// (no terminal, a terminal too small, a list it cannot read).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// This text is a prefix of kConverted, so looking for a row that started with it finds a
// conversion under way as well as a finished one.
constexpr std::string_view kConverting = "making random access file KYN-LIST.RND...";
constexpr std::string_view kConverted = "making random access file KYN-LIST.RND...done";
constexpr std::string_view kNoList = "NO E-MAIL.KYN FILE FOUND";
constexpr std::string_view kListExplained =
    "THIS TEXT FILE CONTAINS ALL E-MAIL ADDRESSES OF EMPLOYEES AT KYN";
// The trailing space belongs to the prompt, so width_of takes it in and the colour check covers
// that cell too.
constexpr std::string_view kMissingListPrompt = "FOR NECESSARY FILES.  HIT ENTER WHEN READY? ";
constexpr int kPromptRow = 15;  // three heading lines, contact block, blank line

// Bytes stand for screen cells here, which holds because the texts passed in are plain ASCII; a
// multi-byte character would make the width too large.
int width_of(std::string_view text) {
  return static_cast<int>(text.size());
}

// Counts the records the text list turns into rather than newline characters, so the result can be
// multiplied by 80 to give the size of the list file.
int lines_in(const std::string& text) {
  return static_cast<int>(list_records(text).size());
}

// --- the missing-list screen ------------------------------------------------

void expect_missing_list_screen(PtySession& session) {
  // The prompt is the lowest text checked, so once it shows, the rows above are read without
  // further waiting. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(session.wait_for_text(kPromptRow, 1, kMissingListPrompt)) << session.screen_dump();
  // The text is 41 characters long, so 42 cells take in one blank after it. That blank shows that
  // no "done" followed the dots.
  EXPECT_EQ(session.text_at(1, 1, 42), std::string(kConverting) + " ") << session.screen_dump();
  EXPECT_TRUE(cells_coloured(session, 1, 1, width_of(kConverting), 15, 0, true));
  EXPECT_EQ(session.text_at(2, 1, width_of(kNoList) + 1), std::string(kNoList) + " ");
  EXPECT_TRUE(cells_coloured(session, 2, 1, width_of(kNoList), 12, 0));
  EXPECT_EQ(session.text_at(3, 1, width_of(kListExplained)), kListExplained);
  EXPECT_TRUE(cells_coloured(session, 3, 1, width_of(kListExplained), 15, 0));
  EXPECT_EQ(session.text_at(5, 1, 9), "contact: ");
  // The contact lines are only required not to be blank, so their wording can change without
  // breaking the test. Their number cannot: row 14 must be blank and the prompt must stand on row
  // 15.
  for (int row = 7; row <= 13; ++row) {
    SCOPED_TRACE("contact line on row " + std::to_string(row));
    EXPECT_NE(session.row_text(row), std::string(80, ' ')) << session.screen_dump();
  }
  EXPECT_EQ(session.row_text(14), std::string(80, ' '));
  EXPECT_TRUE(cells_coloured(session, kPromptRow, 1, width_of(kMissingListPrompt), 15, 0));
}

TEST(EndToEndMissingList, screen_then_enter_ends_with_status_0_and_no_list_file_made) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // made before the start
    std::vector<std::string> left_behind;                    // every file after the end
  };
  // Empty text lists vanish, whatever the case of their name, while an empty list file stays under
  // the very name it had, so no second file in the other case may appear.
  const std::vector<Case> cases = {
      {"empty directory", {}, {}},
      {"empty E-MAIL.KYN is deleted", {{"E-MAIL.KYN", ""}}, {}},
      {"empty lower-case e-mail.kyn is deleted", {{"e-mail.kyn", ""}}, {}},
      {"empty list file from an earlier start", {{"KYN-LIST.RND", ""}}, {"KYN-LIST.RND"}},
      {"lower-case list file is the list file", {{"kyn-list.rnd", ""}}, {"kyn-list.rnd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    PtySession session(kyn_list_program(), dir.path());
    expect_missing_list_screen(session);
    session.type("typed text is ignored");
    // Waiting for the echo proves that the prompt has taken the typed text before Enter is sent,
    // so the run really ends with text on the line.
    ASSERT_TRUE(session.wait_for_text_anywhere("ignored")) << session.screen_dump();
    session.type(keys::kEnter);
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
    EXPECT_TRUE(terminal_given_back(session));
    EXPECT_EQ(names_in(dir.path()), c.left_behind);
    // The size is checked as well as the name, because a list file that was filled during the run
    // would still pass the comparison of names.
    for (const std::string& name : c.left_behind) EXPECT_EQ(fs::file_size(dir / name), 0u);
    // The commands then name the file that is missing.
    if (c.left_behind.empty()) {
      // This runs for the first three cases. In the second and third the empty text list was
      // deleted by the session above, so the command meets the same empty directory as in the
      // first.
      const PipedRun census =
          run_without_terminal(kyn_list_program(), dir.path(), {}, kDefaultTimeout, {"--census"});
      EXPECT_EQ(census.stderr_bytes, "kyn-list: E-MAIL.KYN is missing: there is no list to read\n");
    }
  }
}

// --- the conversion ------------------------------------------------------

TEST(EndToEndConversion, first_start_converts_the_sample_list_and_the_next_start_keeps_it) {
  ScratchDir dir;
  ASSERT_TRUE(fs::exists(sample_list_path())) << sample_list_path();
  fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
  const std::string sample = dir.read("E-MAIL.KYN");
  // More than 62 lines means at least 63 records: 63 x 80 = 5040 bytes, past the 5000 at which a
  // list file is kept, whereas 62 x 80 = 4960 would fall short and the second start would convert
  // again.
  ASSERT_GT(lines_in(sample), 62) << "the sample must be long enough to be converted once";

  std::string converted;
  {
    PtySession session(kyn_list_program(), dir.path());
    // Recording has to begin before the wait, because the menu draws over row 1 and the conversion
    // message is gone from the screen by the time the menu is found.
    session.record_row_history(1);
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    EXPECT_TRUE(session.row_ever_started_with(1, kConverted))
        << "row 1 showed:\n"
        << ::testing::PrintToString(session.row_history(1));
    // The file is read while the program still runs, so it has to be complete by the time the menu
    // shows, not just after the exit.
    converted = dir.read("KYN-LIST.RND");
    EXPECT_EQ(converted.size(), 80u * static_cast<size_t>(lines_in(sample)));
    const std::vector<std::string> records = list_records(sample);
    // The size check above does not stop the test when it fails, so the second condition keeps
    // substr inside a file that came out too short.
    for (size_t n = 0; n < records.size() && (n + 1) * 80 <= converted.size(); ++n) {
      ASSERT_EQ(converted.substr(n * 80, 80), records[n]) << "record " << n + 1;
    }
    session.type("4");
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  }

  // A changed text list is not taken up while the list file is long enough.
  dir.write("E-MAIL.KYN", "Somebody Else  somebody@else.kyn.example\r\n");
  PtySession second(kyn_list_program(), dir.path());
  second.record_row_history(1);
  ASSERT_TRUE(wait_for_main_menu(second)) << second.screen_dump();
  // Since kConverting also begins the finished message, its absence from the history rules out
  // both a started and a completed conversion.
  EXPECT_FALSE(second.row_ever_started_with(1, kConverting))
      << ::testing::PrintToString(second.row_history(1));
  second.type("4");
  EXPECT_EQ(second.wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_EQ(dir.read("KYN-LIST.RND"), converted);
}

TEST(EndToEndConversion, list_file_longer_than_5000_bytes_needs_no_text_list) {
  ScratchDir dir;
  // At 80 bytes a record, 63 is the smallest number of records that passes 5000 bytes.
  const std::string records = list_file_of(generated_list(63));
  dir.write("KYN-LIST.RND", records);
  PtySession session(kyn_list_program(), dir.path());
  session.record_row_history(1);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  EXPECT_FALSE(session.row_ever_started_with(1, kConverting));
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"KYN-LIST.RND"});
  EXPECT_EQ(dir.read("KYN-LIST.RND"), records);
}

// --- refusing to start ----------------------------------------------------

// A refusal is one line on stderr, status 1, nothing on stdout, and no file
// made in the working directory.
void expect_refusal(const std::optional<ExitStatus>& status, const std::string& stdout_bytes,
                    const std::string& stderr_bytes, const fs::path& working_dir) {
  // The status is empty when the program did not end in time, so this must stop the helper before
  // the next line dereferences it.
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, (ExitStatus{1, 0}));
  EXPECT_EQ(stdout_bytes, "");
  // One newline in all, together with a newline at the very end, means exactly one complete line
  // with nothing after it.
  EXPECT_EQ(std::count(stderr_bytes.begin(), stderr_bytes.end(), '\n'), 1) << stderr_bytes;
  EXPECT_TRUE(stderr_bytes.ends_with('\n')) << stderr_bytes;
  // The wording is left open, but the word must be there, so a refusal for another reason, such as
  // a missing list, does not pass.
  EXPECT_NE(stderr_bytes.find("terminal"), std::string::npos) << stderr_bytes;
  EXPECT_TRUE(names_in(working_dir).empty());
}

TEST(EndToEndNotATerminal, refuses_with_one_line_on_stderr) {
  {
    SCOPED_TRACE("stdin and stdout are pipes");
    ScratchDir dir;
    const PipedRun run = run_without_terminal(kyn_list_program(), dir.path(), "4\r");
    expect_refusal(run.status, run.stdout_bytes, run.stderr_bytes, dir.path());
  }
  struct Case {
    const char* name;
    bool stdin_not_terminal;
    bool stdout_not_terminal;
  };
  for (const Case& c : {Case{"stdin is not a terminal", true, false},
                        Case{"stdout is not a terminal", false, true}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The captured output goes to a directory of its own, because expect_refusal demands that the
    // working directory is still empty.
    ScratchDir outputs;
    SessionOptions options;
    options.stdin_not_terminal = c.stdin_not_terminal;
    if (c.stdout_not_terminal) options.stdout_file = outputs / "stdout";
    options.stderr_file = outputs / "stderr";
    PtySession session(kyn_list_program(), dir.path(), options);
    const auto status = session.wait_for_exit();
    // When only stdin is replaced, stdout is still the terminal, so everything the program sent
    // there counts and must be empty, control sequences included.
    const std::string stdout_bytes =
        c.stdout_not_terminal ? outputs.read("stdout") : session.raw_output();
    expect_refusal(status, stdout_bytes, outputs.read("stderr"), dir.path());
    EXPECT_TRUE(terminal_given_back(session));
  }
}

TEST(EndToEndTooSmall, a_message_stands_instead_of_the_menu_until_the_terminal_is_80_by_25) {
  struct Case {
    const char* name;
    int rows;
    int columns;
  };
  // The names give columns by rows, while the fields hold rows first: "70 by 20" is 20 rows of 70
  // columns.
  const std::vector<Case> cases = {
      {"70 by 20", 20, 70},
      {"one column short", 25, 79},
      {"one row short", 24, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("E-MAIL.KYN", generated_list(70));
    SessionOptions options;
    options.rows = c.rows;
    options.columns = c.columns;
    PtySession session(kyn_list_program(), dir.path(), options);
    ASSERT_TRUE(session.wait_until([&] {
      return session.screen_contains("80") && session.screen_contains("25");
    })) << session.screen_dump();
    // Start-up goes on behind the message; the menu it reaches must not
    // be drawn into a terminal too small for it.
    const auto watch =
        c.rows == 20 ? std::chrono::milliseconds{3000} : std::chrono::milliseconds{300};
    // This wait is expected to run out, so each case spends its whole watch time here: three
    // seconds for the 20-row case and 300 milliseconds for the other two.
    EXPECT_FALSE(session.wait_for_text_anywhere("E-mail list of ALL", watch))
        << session.screen_dump();
    EXPECT_TRUE(session.screen_contains("80") && session.screen_contains("25"))
        << session.screen_dump();

    session.resize(25, 80);
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    session.type("4");
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
    EXPECT_TRUE(terminal_given_back(session));
  }
}

TEST(EndToEndTooSmall, shrinking_while_the_menu_shows_and_growing_again_redraws_it) {
  ScratchDir dir;
  dir.write("E-MAIL.KYN", generated_list(70));
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.resize(24, 80);
  // The menu has to be seen to go before the terminal grows again; otherwise the wait below could
  // be met by the old menu still on the screen.
  ASSERT_TRUE(session.wait_until([&] { return !session.screen_contains("E-mail list of ALL"); }))
      << session.screen_dump();
  session.resize(25, 80);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  // The corner of the frame stands in the first cell, so this shows that the redraw reached the
  // top left and not just the menu's text.
  EXPECT_EQ(session.cell(1, 1).code_point, U'\u2554') << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
}

// A file the program cannot use, as root too: a directory in its place.
TEST(EndToEndUnusableFile, ends_with_status_1_and_one_line_naming_the_file) {
  struct Case {
    const char* directory;
    bool sample_list;  // whether E-MAIL.KYN is there to convert
  };
  // The second case needs a real text list, since the program only gets as far as making
  // KYN-LIST.RND when there is something to convert. In the first the directory itself takes the
  // text list's name, so no sample can be copied there.
  for (const Case& c : {Case{"E-MAIL.KYN", false}, Case{"KYN-LIST.RND", true}}) {
    SCOPED_TRACE(c.directory);
    ScratchDir dir;
    ScratchDir outputs;
    fs::create_directory(dir / c.directory);
    if (c.sample_list) fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
    SessionOptions options;
    options.stderr_file = outputs / "stderr";
    PtySession session(kyn_list_program(), dir.path(), options);
    EXPECT_EQ(session.wait_for_exit(), (ExitStatus{1, 0})) << session.screen_dump();
    EXPECT_TRUE(terminal_given_back(session));
    const std::string message = outputs.read("stderr");
    EXPECT_NE(message.find(c.directory), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    // An empty E-MAIL.KYN file is deleted at start-up; an empty directory of that name must not
    // be.
    EXPECT_TRUE(fs::is_directory(dir / c.directory));
  }
}

}  // namespace
}  // namespace kyn::e2e
