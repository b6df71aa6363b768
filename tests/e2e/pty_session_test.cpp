// The harness checked against the shell, so a failing end-to-end test
// points at the program and not at the way it is watched.
#include "e2e/pty_session.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"

namespace kyn::e2e {
namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so every test starts in its own directory.
// Sessions are locals of the test body and are destroyed before `dir_`, so a shell still running
// is killed before its working directory goes away.
class PtySessionTest : public ::testing::Test {
 protected:
  // The script travels as one argument after `-c`, so the shell alone interprets its quotes,
  // dollars and backslashes; only the C++ literal's own escaping comes on top.
  std::unique_ptr<PtySession> shell(const std::string& script, SessionOptions options = {}) {
    return std::make_unique<PtySession>("/bin/sh", dir_.path(), std::move(options),
                                        std::vector<std::string>{"-c", script});
  }

  ScratchDir dir_;
};

TEST_F(PtySessionTest, colours_come_back_as_pc_colour_numbers) {
  struct Case {
    const char* name;
    const char* sgr;
    int foreground;
    int background;
    bool blink;
  };
  // ANSI counts red as bit 0 and blue as bit 2, PC numbers the other way round, so the outer bits
  // swap: yellow is 3 (011) and becomes 6 (110), while green stays 2. Bright colours add 8:
  // palette index 11 is 1011 and becomes 1110, which is 14. The last case sets red on green and
  // then reverses, giving foreground 2 on background 4.
  const std::vector<Case> cases = {
      {"ansi red is pc red", "31", 4, 0, false},
      {"ansi blue is pc blue", "34", 1, 0, false},
      {"ansi yellow is pc brown", "33", 6, 0, false},
      {"ansi cyan is pc cyan", "36", 3, 0, false},
      {"bright red is light red", "91", 12, 0, false},
      {"bright blue is light blue", "94", 9, 0, false},
      {"bright white", "97", 15, 0, false},
      {"bold red shows light red", "1;31", 12, 0, false},
      {"palette index 11 is yellow", "38;5;11", 14, 0, false},
      {"palette index 14 is light cyan", "38;5;14", 11, 0, false},
      {"default colours read light grey on black", "0", 7, 0, false},
      {"blue background", "44", 7, 1, false},
      {"red background", "41", 7, 4, false},
      {"blinking bright white", "5;97", 15, 0, true},
      {"reverse swaps", "7;31;42", 2, 4, false},
  };
  std::string script = "printf '";
  // Each case prints one X in its own colours, so case i lands in column i + 1 of row 1. The reset
  // after each X keeps its attributes from leaking into the next case.
  for (const auto& c : cases) script += std::string("\\033[") + c.sgr + "mX\\033[0m";
  script += "'; sleep 5";
  auto session = shell(script);
  // The X's arrive from left to right, so once the last column shows one, all the cells before it
  // are filled too.
  ASSERT_TRUE(session->wait_for_text(1, static_cast<int>(cases.size()), "X"))
      << session->screen_dump();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const ScreenCell cell = session->cell(1, static_cast<int>(i) + 1);
    EXPECT_EQ(cell.code_point, U'X');
    EXPECT_EQ(cell.foreground, cases[i].foreground);
    EXPECT_EQ(cell.background, cases[i].background);
    EXPECT_EQ(cell.blink, cases[i].blink);
  }
}

TEST_F(PtySessionTest, glyphs_read_back_as_unicode_and_rows_as_utf8) {
  // The octal bytes are the UTF-8 of U+263A and U+2591. Each takes three bytes but a single cell,
  // so `b` stands in column 3 and the shade in column 4.
  auto session = shell("printf 'a\\342\\230\\272b\\342\\226\\221'; sleep 5");
  ASSERT_TRUE(session->wait_for_text(1, 1, "a☺b░")) << session->screen_dump();
  EXPECT_EQ(session->cell(1, 2).code_point, U'\u263A');
  EXPECT_EQ(session->cell(1, 4).code_point, U'\u2591');
  // The length counts columns, not bytes: two columns give four bytes here.
  EXPECT_EQ(session->text_at(1, 3, 2), "b░");
  EXPECT_TRUE(session->wait_for_text(1, 3, "b░", 0ms));
  // Cells never written read as blanks and the row is not trimmed, so an untouched row is 80
  // spaces.
  EXPECT_EQ(session->row_text(2), std::string(80, ' '));
}

TEST_F(PtySessionTest, typed_keys_reach_the_program) {
  // The terminal may echo the typed letters itself, so only the `got:` prefix proves that the
  // shell received the line.
  auto session = shell("read line; echo \"got:$line\"; sleep 5");
  session->type("abc");
  session->type(keys::kEnter);
  EXPECT_TRUE(session->wait_for_text_anywhere("got:abc")) << session->screen_dump();
}

TEST_F(PtySessionTest, exit_status_and_ending_signal_are_reported) {
  auto exits = shell("exit 3");
  // The first number is the exit code, the second the ending signal. A program ended by a signal
  // has -1 as its code.
  EXPECT_EQ(exits->wait_for_exit(), (ExitStatus{3, 0}));
  auto killed = shell("kill -TERM $$");
  EXPECT_EQ(killed->wait_for_exit(), (ExitStatus{-1, SIGTERM}));
  auto signalled = shell("sleep 30");
  signalled->send_signal(SIGHUP);
  EXPECT_EQ(signalled->wait_for_exit(), (ExitStatus{-1, SIGHUP}));
}

TEST_F(PtySessionTest, waits_end_at_their_timeout_when_nothing_comes) {
  auto session = shell("sleep 30");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(session->wait_for_text_anywhere("never shown", 300ms));
  EXPECT_FALSE(session->wait_for_exit(200ms).has_value());
  EXPECT_TRUE(session->running());
  // The two waits add up to 500 ms; the bound leaves room for a slow machine yet stays far below
  // the shell's 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  // The destructor kills the sleeping shell; the test does not wait 30 s.
}

TEST_F(PtySessionTest, a_wait_gives_up_early_when_the_program_has_ended) {
  auto session = shell("exit 0");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(session->wait_for_text_anywhere("never shown", 8s));
  // Staying under 4 s with a timeout of 8 s is possible only if the wait returns because the
  // program ended.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST_F(PtySessionTest, output_written_just_before_exit_is_read) {
  auto session = shell("printf 'last words'");
  // No wait for the text is needed, since the exit status is handed out only after the remaining
  // output has been read.
  ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_TRUE(session->screen_contains("last words")) << session->screen_dump();
  EXPECT_NE(session->raw_output().find("last words"), std::string::npos);
}

TEST_F(PtySessionTest, window_size_at_start_and_after_resize) {
  SessionOptions small;
  small.rows = 20;
  small.columns = 70;
  // `stty size` prints rows, then columns. The `read` holds back the second call until Enter is
  // typed, which the test does only after resizing.
  auto session = shell("stty size; read x; stty size; sleep 5", small);
  ASSERT_TRUE(session->wait_for_text(1, 1, "20 70")) << session->screen_dump();
  session->resize(30, 100);
  session->type(keys::kEnter);
  EXPECT_TRUE(session->wait_for_text_anywhere("30 100")) << session->screen_dump();
  EXPECT_EQ(session->rows(), 30);
  EXPECT_EQ(session->columns(), 100);
}

TEST_F(PtySessionTest, resize_sends_sigwinch) {
  // The trap is set before `ready` is printed; a SIGWINCH arriving earlier would be ignored by
  // default and lost. The shell runs a trap only between commands, so the short sleeps keep the
  // answer prompt.
  auto session = shell("trap 'echo winched' WINCH; echo ready; while :; do sleep 0.05; done");
  ASSERT_TRUE(session->wait_for_text(1, 1, "ready")) << session->screen_dump();
  session->resize(25, 100);
  EXPECT_TRUE(session->wait_for_text_anywhere("winched")) << session->screen_dump();
}

TEST_F(PtySessionTest, terminal_modes_left_changed_are_named) {
  // `raw` turns off ICANON and ISIG, while ECHO needs its own `-echo`.
  auto session = shell("stty raw -echo -ixon");
  ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
  const std::string differences =
      mode_differences(session->modes_before_start(), session->current_modes());
  EXPECT_NE(differences.find("ICANON now off"), std::string::npos) << differences;
  EXPECT_NE(differences.find("ECHO now off"), std::string::npos) << differences;
  EXPECT_NE(differences.find("IXON now off"), std::string::npos) << differences;
  EXPECT_NE(differences.find("ISIG now off"), std::string::npos) << differences;
  EXPECT_FALSE(terminal_given_back(*session));
}

TEST_F(PtySessionTest, terminal_given_back_checks_screen_and_cursor) {
  struct Case {
    const char* name;
    const char* script;
    bool given_back;
  };
  // In `\0337` printf takes three octal digits, so it sends ESC 7, which saves the cursor while
  // hidden. Leaving the alternate screen then brings that hidden state back in libvterm, although
  // the program showed the cursor last; the case still expects the terminal to count as given
  // back.
  const std::vector<Case> cases = {
      {"untouched", "printf 'plain'", true},
      {"modes changed and restored", "old=$(stty -g); stty raw -echo; stty \"$old\"", true},
      {"alternate screen left", "printf '\\033[?1049hfull\\033[?1049l'", true},
      {"alternate screen kept", "printf '\\033[?1049hfull'", false},
      {"cursor hidden and shown", "printf '\\033[?25l\\033[?12l\\033[?25h'", true},
      {"cursor left hidden", "printf '\\033[?25l'", false},
      {"cursor saved while hidden, shown, alternate screen left",
       "printf '\\033[?1049h\\033[?25l\\0337\\0338\\033[?12l\\033[?25h\\033[?1049l'", true},
      {"cursor keys left in application mode", "printf '\\033[?1h\\033='", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = shell(c.script);
    ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
    // The result is reduced to a bool so that a refusal can be the expected outcome.
    EXPECT_EQ(static_cast<bool>(terminal_given_back(*session)), c.given_back)
        << terminal_given_back(*session).message();
  }
}

TEST_F(PtySessionTest, alternate_screen_shows_its_own_contents) {
  // Switching screens keeps the cursor where `normal` ended, so `ESC [ H` is needed to put `full`
  // in column 1.
  auto session = shell("printf 'normal\\033[?1049h\\033[Hfull'; read x; printf '\\033[?1049l'");
  ASSERT_TRUE(session->wait_for_text(1, 1, "full")) << session->screen_dump();
  EXPECT_TRUE(session->alternate_screen());
  session->type(keys::kEnter);
  ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_FALSE(session->alternate_screen());
  EXPECT_TRUE(session->wait_for_text(1, 1, "normal", 0ms)) << session->screen_dump();
}

TEST_F(PtySessionTest, titles_set_by_the_program_are_recorded) {
  // The two titles cover both terminators, BEL and ESC backslash, and both the 0 and 2 forms of
  // the sequence.
  auto session = shell("printf '\\033]0;first\\007\\033]2;second\\033\\\\'");
  ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_EQ(session->titles(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(PtySessionTest, row_history_keeps_a_text_replaced_in_the_same_write) {
  // With echo off, the typed Enter does not move the cursor, so both texts land on row 2, just
  // below `ready`.
  auto session = shell("stty -echo; echo ready; read x; printf 'first\\r\\033[Ksecond'; sleep 5");
  ASSERT_TRUE(session->wait_for_text(1, 1, "ready")) << session->screen_dump();
  session->record_row_history(2);
  session->type(keys::kEnter);
  ASSERT_TRUE(session->wait_for_text(2, 1, "second")) << session->screen_dump();
  EXPECT_TRUE(session->row_ever_started_with(2, "first"));
  EXPECT_FALSE(session->row_ever_started_with(2, "third"));
  EXPECT_FALSE(session->row_ever_started_with(1, "ready"));  // row 1 was not recorded
}

TEST_F(PtySessionTest, stderr_and_stdout_can_go_to_files) {
  SessionOptions options;
  options.stderr_file = dir_ / "stderr.txt";
  options.stdout_file = dir_ / "stdout.txt";
  options.stdin_not_terminal = true;
  // `test -t 0` fails when stdin is not a terminal, so the second stderr line appears only if that
  // option took effect.
  auto session =
      shell("echo oops >&2; echo out; test -t 0 || echo 'stdin is no terminal' >&2", options);
  ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_EQ(dir_.read("stderr.txt"), "oops\nstdin is no terminal\n");
  EXPECT_EQ(dir_.read("stdout.txt"), "out\n");
  EXPECT_FALSE(session->screen_contains("oops"));
}

TEST_F(PtySessionTest, the_environment_names_the_terminal) {
  SessionOptions options;
  options.environment = {{"KYN_E2E_MARK", "marked"}};
  // `nolines` appears only when LINES is unset or empty; curses would otherwise take its value
  // over the real window size.
  auto session = shell("echo \"$TERM $LC_ALL $KYN_E2E_MARK ${LINES:-nolines}\"", options);
  ASSERT_EQ(session->wait_for_exit(), (ExitStatus{0, 0}));
  EXPECT_TRUE(session->wait_for_text(1, 1, "xterm-256color C.UTF-8 marked nolines", 0ms))
      << session->screen_dump();
}

TEST(RunWithoutTerminal, pipes_carry_input_output_and_status) {
  ScratchDir dir;
  // /bin/sh reads its script from stdin here, so the script is the input.
  const PipedRun run = run_without_terminal(
      "/bin/sh", dir.path(), "test -t 0 || echo no-tty; tty -s || echo err >&2; exit 4\n");
  ASSERT_TRUE(run.status.has_value());
  EXPECT_EQ(*run.status, (ExitStatus{4, 0}));
  EXPECT_EQ(run.stdout_bytes, "no-tty\n");
  EXPECT_EQ(run.stderr_bytes, "err\n");
}

TEST(ScratchDirTest, holds_files_and_is_removed) {
  std::filesystem::path kept;
  {
    // The inner scope runs the destructor before the check below, which is why the path is copied
    // out first.
    ScratchDir dir;
    kept = dir.path();
    // The explicit length keeps the zero byte, at which a plain literal would end, so the round
    // trip covers binary content.
    dir.write("A.TXT", std::string("a\0b", 3));
    EXPECT_EQ(dir.read("A.TXT"), std::string("a\0b", 3));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace kyn::e2e
