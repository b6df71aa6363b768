// The program's files when things go wrong around them: a kill in the
// middle of the conversion, a file-size limit, a link in the list file's
// place (to a file or to nothing), a list that may not be written, and
// lines that hold what once stood for "no search text".
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/unwritable.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConverted = "making random access file KYN-LIST.RND...done";

// A hidden temporary file in `dir` that has some bytes in it already.
bool temporary_file_growing(const fs::path& dir) {
  // An empty temporary file does not count: the kill is to land after the first bytes are written
  // and before the rename takes the hidden name away.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(".KYN-LIST.RND.") && name.ends_with(".tmp") && entry.file_size() > 0)
      return true;
  }
  return false;
}

TEST(EndToEndFileFaults, kill_during_conversion_leaves_no_half_list_and_the_next_start_converts) {
  ScratchDir dir;
  // At 80 bytes a record this makes a list of 32,000,000 bytes, long enough in the writing for the
  // polling below to catch the temporary file.
  const std::string text = generated_list(400'000);
  dir.write("E-MAIL.KYN", text);
  {
    PtySession session(kyn_list_program(), dir.path());
    ASSERT_TRUE(session.wait_until([&] { return temporary_file_growing(dir.path()); }))
        << session.screen_dump();
    // SIGKILL cannot be caught, so the program has no chance to tidy up; whatever it leaves behind
    // is for the next start to deal with.
    session.send_signal(SIGKILL);
    ASSERT_TRUE(session.wait_for_exit());
  }
  EXPECT_FALSE(fs::exists(dir / "KYN-LIST.RND")) << "part of a list was put in place";

  PtySession session(kyn_list_program(), dir.path());
  // The message may be gone from row 1 by the time the menu is up, so the row's history is kept
  // and searched afterwards.
  session.record_row_history(1);
  // The menu comes only after the whole list has been converted again, hence the longer wait.
  ASSERT_TRUE(wait_for_main_menu(session, std::chrono::seconds(60))) << session.screen_dump();
  EXPECT_TRUE(session.row_ever_started_with(1, kConverted));
  EXPECT_EQ(fs::file_size(dir / "KYN-LIST.RND"), 400'000u * 80u);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}))
      << "the abandoned temporary file is gone";
}

// Files of the program started while it lives may not grow past `bytes`
// (as under `ulimit -f`); the test itself writes nothing meanwhile.
class ChildFileSizeLimit {
 public:
  // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
  // the soft one again without privileges. A child process inherits the limit in force when it is
  // started and keeps it after the test has its own back.
  explicit ChildFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ChildFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
  // A copy would restore the limit a second time, at the end of its own life.
  ChildFileSizeLimit(const ChildFileSizeLimit&) = delete;
  ChildFileSizeLimit& operator=(const ChildFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
};

TEST(EndToEndFileFaults,
     file_size_limit_is_a_write_error_naming_the_file_with_earlier_list_intact) {
  ScratchDir dir;
  const std::string earlier = list_file_of(generated_list(20));
  dir.write("KYN-LIST.RND", earlier);
  // The limit of 102,400 bytes has room for 1280 of these 2000 records, so the write fails part of
  // the way through; the earlier list of 20 records takes 1600 bytes and differs from any part of
  // the new one in length.
  dir.write("E-MAIL.KYN", generated_list(2000));  // 160,000 bytes of records
  SessionOptions options;
  options.stderr_file = dir / "stderr.txt";
  // Optional so that the session can be started inside the block where the limit holds and still
  // be used after it, when the test may write freely again.
  std::optional<PtySession> session;
  {
    const ChildFileSizeLimit limit(100 * 1024);  // ulimit -f 100
    session.emplace(kyn_list_program(), dir.path(), options);
  }
  // Passing the limit also raises SIGXFSZ, which by default ends the process. An ordinary exit
  // with status 1 and the message below show that the program got the failed write as an error and
  // reported it.
  EXPECT_EQ(session->wait_for_exit(), (ExitStatus{1, 0})) << session->screen_dump();
  EXPECT_TRUE(terminal_given_back(*session));
  EXPECT_EQ(dir.read("stderr.txt"), "kyn-list: cannot write KYN-LIST.RND: File too large\n");
  EXPECT_EQ(dir.read("KYN-LIST.RND"), earlier);
  // The exact list of names also shows that the failed conversion left no temporary file.
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{"E-MAIL.KYN", "KYN-LIST.RND", "stderr.txt"}));
}

TEST(EndToEndFileFaults, link_in_the_list_files_place_is_replaced_not_written_through) {
  ScratchDir dir;
  const std::string notes = "my own notes, 42 bytes long, no list here.";
  dir.write("notes.txt", notes);
  // The target is relative, so it is looked up in the directory that holds the link.
  fs::create_symlink("notes.txt", dir / "KYN-LIST.RND");
  fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  EXPECT_EQ(dir.read("notes.txt"), notes);
  // A rename over a symbolic link replaces the link itself and leaves its target alone, which is
  // why the notes keep their bytes and the name becomes a regular file.
  EXPECT_FALSE(fs::is_symlink(dir / "KYN-LIST.RND"));
  EXPECT_EQ(dir.read("KYN-LIST.RND"), list_file_of(dir.read("E-MAIL.KYN")));
}

TEST(EndToEndFileFaults, link_to_a_missing_file_in_the_list_files_place_makes_nothing_there) {
  ScratchDir dir;
  // The directory has to exist: without it, opening the link for writing could not create the
  // file, and the test would pass whatever the program did.
  fs::create_directory(dir / "share");
  fs::create_symlink("share/KYN-LIST.RND", dir / "KYN-LIST.RND");
  fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  EXPECT_FALSE(fs::exists(dir / "share/KYN-LIST.RND")) << "a file was made through the link";
  // is_symlink looks at the name itself and does not follow it, so a link still in place would be
  // seen even though its target is missing.
  EXPECT_FALSE(fs::is_symlink(dir / "KYN-LIST.RND"));
  EXPECT_EQ(dir.read("KYN-LIST.RND"), list_file_of(dir.read("E-MAIL.KYN")));
}

TEST(EndToEndFileFaults, list_that_may_not_be_written_is_browsed_and_searched) {
  ScratchDir dir;
  const std::string text = generated_list(300);
  // There is no E-MAIL.KYN here, so the program has only this list to work from.
  dir.write("KYN-LIST.RND", list_file_of(text));
  const kyn::testing::Unwritable read_only(dir / "KYN-LIST.RND");
  // With a list that can still be written the rest would pass and prove nothing, so the test is
  // skipped.
  if (!read_only.in_force()) GTEST_SKIP() << "no way to make a file unwritable here";

  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("1");
  ASSERT_TRUE(session.wait_for_text(1, 1, "Employee 001")) << session.screen_dump();
  session.type(keys::kEnd);
  ASSERT_TRUE(session.wait_for_text(23, 1, "Employee 300")) << session.screen_dump();
  session.type(keys::kF2);
  // The search is typed on the last page, records 278 to 300, and has to find a record that lies
  // before it.
  session.type("employee.150@\r");
  ASSERT_TRUE(session.wait_for_text(23, 1, "Employee 150")) << session.screen_dump();
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0})) << session.screen_dump();
  EXPECT_EQ(dir.read("KYN-LIST.RND"), list_file_of(text));
}

TEST(EndToEndFileFaults, cleared_search_finds_no_line_whatever_the_list_holds) {
  ScratchDir dir;
  std::string text = generated_list(100);
  // This is record 101, far below the first page of 23, so a search that matched it would move the
  // page and fail the last check.
  text += "@#$ a line of odd characters\r\n";
  dir.write("KYN-LIST.RND", list_file_of(text));
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("1");
  ASSERT_TRUE(session.wait_for_text(1, 1, "Employee 001")) << session.screen_dump();
  session.type(keys::kF2);
  ASSERT_TRUE(session.wait_for_text(3, 10, " SEARCH:")) << session.screen_dump();
  session.type("\r");  // an empty line: no search text
  // Record 3 is back on row 3, where the box stood, so the search box has closed.
  ASSERT_TRUE(session.wait_for_text(3, 1, "Employee 003")) << session.screen_dump();
  session.settle(std::chrono::milliseconds(200));  // the redraw drops keys typed ahead
  // Recording starts before the key is sent, because the message may come and go between two looks
  // at the screen.
  session.record_row_history(4);
  session.type("\r");  // repeat a search for nothing
  ASSERT_TRUE(session.wait_until([&] {
    for (const std::string& row : session.row_history(4))
      if (row.find("text string not found") != std::string::npos) return true;
    return false;
  })) << session.screen_dump();
  // Gives a page that is going to move the time to do so; checked at once, the old page could
  // still be standing.
  session.settle(std::chrono::milliseconds(300));
  EXPECT_EQ(session.text_at(23, 1, 12), "Employee 023") << "the page stays";
}

}  // namespace
}  // namespace kyn::e2e
