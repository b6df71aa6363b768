// The commands for scripts: --convert, --extract and --census write, byte
// for byte, the files the screens write for the same list and codes, say in
// one line what they did, and end with a clear message and status when
// something stands in the way; none of them touches the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "commands/base/usage_text.h"
#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"
#include "text/cp437.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// Both prompts serve as marks to wait for before typing, so they must match the program's wording
// exactly; a reworded prompt ends the screen run in a failed wait, not in a difference between
// files.
constexpr std::string_view kCountPrompt =
    "Enter number of above type strings you will extract (1-20)? ";
constexpr std::string_view kCodePrompt = "Enter letter string for e-mail Dept. following @? ";
// As the program makes it (its bytes are held in tests/program/).
const std::string kUsage = usage_line(commands()) + "\n";

// Menu entry 2 through the terminal, answering each code (and "y" for an
// unknown one); returns once the result view shows.
void extract_on_the_screen(const fs::path& dir, const std::vector<std::string>& codes,
                           bool any_unknown) {
  // Each key is typed only after the text that asks for it has shown. The ASSERT_ macros leave a
  // function by a plain return, so this helper has to return void.
  PtySession session(kyn_list_program(), dir);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("2");
  ASSERT_TRUE(session.wait_for_text_anywhere(kCountPrompt)) << session.screen_dump();
  // The number announced is the size of the list, 4 for the codes of the test below, so the
  // program asks for as many codes as the loop types. The prompt allows 1 to 20.
  session.type(std::to_string(codes.size()) + "\r");
  for (const std::string& code : codes) {
    // A prompt left from the code before would also meet this condition, so the wait alone does
    // not show that the program is ready for the next code; the pause after it gives the screen
    // time to change.
    ASSERT_TRUE(session.wait_until([&] {
      return session.screen_contains(std::string(kCodePrompt)) ||
             session.screen_contains("Search for this anyway");
    })) << session.screen_dump();
    session.settle(std::chrono::milliseconds(100));
    session.type(code + "\r");
    // Only "zzz" is treated as unknown. Another unknown code in the list would leave the y/n
    // question unanswered, and the next code would be typed into it.
    if (any_unknown && code == "zzz") {
      ASSERT_TRUE(session.wait_for_text_anywhere("Search for this anyway y/n? "))
          << session.screen_dump();
      session.type("y\r");
    }
  }
  // The result view is recognised by its key line at row 24, column 10. From there Esc leads back
  // to the menu and entry 4 ends the program; the wait for its exit comes last, so the caller
  // reads the files only after the program has finished with them.
  ASSERT_TRUE(session.wait_for_text(24, 10, " [Esc] EXIT   ")) << session.screen_dump();
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  ASSERT_TRUE(session.wait_for_exit());
}

// The two runs get directories of their own with the same sample list, so each can be compared
// with the other and neither meets files the other has made.
TEST(EndToEndBatch, extract_writes_the_files_the_screen_writes_for_the_same_codes) {
  // The list holds a code given twice and one that is unknown, so the comparison also covers how
  // repeats and the "search anyway" path end up in the files.
  const std::vector<std::string> codes = {"qrt", "bx", "qrt", "zzz"};
  ScratchDir screen_dir;
  ScratchDir batch_dir;
  with_sample_list(screen_dir);
  with_sample_list(batch_dir);
  extract_on_the_screen(screen_dir.path(), codes, true);

  // The first code is in capitals here and in small letters on the screen; equal files therefore
  // also show that the case of a code leaves no trace in them.
  const PipedRun batch = run_kyn_list(batch_dir.path(), {"--extract", "QRT", "bx", "qrt", "zzz"});
  EXPECT_EQ(batch.status, (ExitStatus{0, 0})) << batch.stderr_bytes;
  // The remark about the unknown code goes to stderr and leaves the status at 0, so stdout holds
  // nothing but the count.
  EXPECT_EQ(batch.stderr_bytes, "kyn-list: \"zzz\" is no known department code; searched anyway\n");
  for (const char* name : {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(batch_dir.read(name), screen_dir.read(name));
  }
  // A hit takes 160 bytes in KYN-DEPT.RND, so a file of 320 bytes stands for 2 hits. The expected
  // count comes from the file and need not be changed when the sample list does.
  const auto hits = batch_dir.read("KYN-DEPT.RND").size() / 160;
  EXPECT_EQ(batch.stdout_bytes, std::to_string(hits) + " hits\n");

  // With --print the addresses take the place of the count on stdout, joined by a comma and a
  // space and closed by a single newline. This run comes after the comparison of the files, so it
  // cannot affect it.
  const PipedRun printed = run_kyn_list(batch_dir.path(), {"--extract", "--print", "bx"});
  EXPECT_EQ(printed.status, (ExitStatus{0, 0}));
  EXPECT_TRUE(printed.stdout_bytes.starts_with("gudrun.blaman@bx.kyn.example, "))
      << printed.stdout_bytes;
  EXPECT_TRUE(printed.stdout_bytes.ends_with(".kyn.example\n")) << printed.stdout_bytes;
  EXPECT_EQ(printed.stdout_bytes.find('\r'), std::string::npos);
}

// Mail domains ignore letter case: a person the census counts under eko is
// one the extraction of eko finds, whatever the case of the code part.
TEST(EndToEndBatch, the_extraction_finds_every_address_the_census_counts_for_a_code) {
  ScratchDir dir;
  std::string list = kyn::testing::read_file(sample_list_path());
  // The first added address has the code in capitals and another domain after it, and must count.
  // The second has a longer code that merely begins with the same letters, and must not. With the
  // six of the sample the count for eko is 7.
  list +=
      "Ek Olle, Ekonomiavdelningen\r\n   Olle.Ek@EKO.ngm.example\r\n"
      "Ek Lars, Ekonomiavdelningen\r\n   lars.ek@Ekon.ngm.example\r\n";
  dir.write("E-MAIL.KYN", list);
  // The record file is made from the same extended text, since --census and --extract do not
  // convert the text list themselves.
  dir.write("KYN-LIST.RND", list_file_of(list));
  const PipedRun census = run_kyn_list(dir.path(), {"--census", "--format", "csv"});
  // The newline in front and the line end behind tie the match to a whole CSV row, so neither a
  // longer code ending in eko nor a count such as 70 can pass for it.
  EXPECT_NE(census.stdout_bytes.find("\neko,Ekonomiavdelningen,7\r\n"), std::string::npos)
      << census.stdout_bytes;
  const PipedRun extracted = run_kyn_list(dir.path(), {"--extract", "--format", "lines", "eko"});
  EXPECT_EQ(extracted.status, (ExitStatus{0, 0})) << extracted.stderr_bytes;
  // These are the same 7 the census counted. The added address comes last, as it does in the list,
  // and keeps its capitals: case is ignored in the search but not changed in the output.
  EXPECT_EQ(extracted.stdout_bytes,
            "gunnar.koivuoja@eko.kyn.example\nhelmi.ljungberg@eko.kyn.example\n"
            "anna.malmberg@eko.kyn.example\nnils.pajumaa@eko.kyn.example\n"
            "folke.tuomioja@eko.kyn.example\nnils.vaarasalo@eko.kyn.example\n"
            "Olle.Ek@EKO.ngm.example\n");
}

TEST(EndToEndBatch, census_writes_the_files_the_screen_writes_after_a_new_count) {
  ScratchDir screen_dir;
  ScratchDir batch_dir;
  with_sample_list(screen_dir);
  with_sample_list(batch_dir);
  {
    PtySession session(kyn_list_program(), screen_dir.path());
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    // Entry 3 makes the count and shows it. Leaving that view with Esc brings up a message that
    // has to be answered with Enter before the menu returns, so each step waits for its own text.
    session.type("3");
    ASSERT_TRUE(session.wait_for_text(24, 10, " Department ")) << session.screen_dump();
    session.type(keys::kEsc);
    ASSERT_TRUE(session.wait_for_text_anywhere("Hit <Enter> after reading above message? "))
        << session.screen_dump();
    session.type("\r");
    ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
    session.type("4");
    ASSERT_TRUE(session.wait_for_exit());
  }
  const PipedRun batch = run_kyn_list(batch_dir.path(), {"--census"});
  EXPECT_EQ(batch.status, (ExitStatus{0, 0})) << batch.stderr_bytes;
  EXPECT_EQ(batch.stdout_bytes, "88 departments, 300 employees\n");
  EXPECT_EQ(batch_dir.read("KYN-DEPT.@"), screen_dir.read("KYN-DEPT.@"));
  EXPECT_EQ(batch_dir.read("KYN-DEPT.ALL"), screen_dir.read("KYN-DEPT.ALL"));

  // The expected report is built from the file the screen run wrote, so the printed text is held
  // against the screen's result and not against the batch command's own file.
  const PipedRun printed = run_kyn_list(batch_dir.path(), {"--census", "--print"});
  std::string report;
  // Padding is cut while the record is still in code page 437, one byte to a character, and the
  // rest is turned into UTF-8. For a record of spaces only, find_last_not_of gives npos, adding 1
  // wraps to 0, and an empty line results.
  for (const std::string& line : list_records(screen_dir.read("KYN-DEPT.ALL")))
    report += cp437::to_utf8(line.substr(0, line.find_last_not_of(' ') + 1)) + "\n";
  EXPECT_EQ(printed.stdout_bytes, report);
}

TEST(EndToEndBatch, convert_makes_the_list_afresh_in_the_directory_named) {
  ScratchDir dir;
  fs::create_directory(dir / "kyn");
  const std::string sample = kyn::testing::read_file(sample_list_path());
  dir.write("kyn/E-MAIL.KYN", sample);
  // An older, longer list: none of it may stay behind the new one.
  dir.write("kyn/KYN-LIST.RND", list_file_of(generated_list(2000)));
  // The program is started in the parent directory, so it can find the text list only through -C.
  // The answer then names KYN-LIST.RND without a directory.
  const PipedRun converted = run_kyn_list(dir.path(), {"-C", "kyn", "--convert"});
  EXPECT_EQ(converted.status, (ExitStatus{0, 0})) << converted.stderr_bytes;
  EXPECT_EQ(converted.stdout_bytes,
            std::to_string(list_records(sample).size()) + " records in KYN-LIST.RND\n");
  // The whole file is compared, so records of the 2000-entry list left behind the new end would
  // show. The check of names after it shows that no working file stays in the directory.
  EXPECT_EQ(dir.read("kyn/KYN-LIST.RND"), list_file_of(sample));
  EXPECT_EQ(names_in(dir / "kyn"), (std::vector<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}));
}

TEST(EndToEndBatch, errors_give_a_message_a_status_and_change_nothing) {
  // 62 lines is the longest list still refused. The two limits in the message agree for records of
  // 80 bytes: 62 of them make 4960 bytes, 63 make 5040, the first size over 5000.
  const std::string short_list = kyn::testing::records_of(kyn::testing::numbered_lines(62, "x"));
  // One code over the limit of 20. They are all the same, so the refusal must count the codes as
  // given, not the different ones among them.
  const std::vector<std::string> many(21, "qrt");
  const struct {
    // Two kinds of failure are told apart: a wrong command line gives status 2 and the usage line
    // after the message, while a directory or list that cannot be used gives status 1 and the
    // message alone.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    int status;
    std::string stderr_bytes;
  } cases[] = {
      {"no codes",
       {},
       {"--extract"},
       2,
       "kyn-list: --extract needs 1 to 20 department codes\n" + kUsage},
      {"21 codes",
       {},
       [&] {
         // A braced list cannot take in the elements of a vector, so a lambda called on the spot
         // puts the 21 codes behind the command.
         std::vector<std::string> a{"--extract"};
         a.insert(a.end(), many.begin(), many.end());
         return a;
       }(),
       2,
       "kyn-list: --extract takes no more than 20 department codes\n" + kUsage},
      {"a code with a period",
       {},
       {"--extract", "qrt", "qrt.kyn"},
       2,
       "kyn-list: a department code may not hold \"@\" or \".\": \"qrt.kyn\"\n" + kUsage},
      {"a code with an at sign",
       {},
       {"--extract", "x@y"},
       2,
       "kyn-list: a department code may not hold \"@\" or \".\": \"x@y\"\n" + kUsage},
      {"census with a word",
       {},
       {"--census", "qrt"},
       2,
       "kyn-list: unknown argument \"qrt\"\n" + kUsage},
      {"convert with a word",
       {},
       {"--convert", "now"},
       2,
       "kyn-list: unknown argument \"now\"\n" + kUsage},
      {"-C without a directory", {}, {"-C"}, 2, "kyn-list: -C needs a directory\n" + kUsage},
      {"-C after the command",
       {},
       {"--census", "-C", "kyn"},
       2,
       "kyn-list: -C DIR goes before the command\n" + kUsage},
      {"-C among the codes",
       {},
       {"--extract", "qrt", "-C", "kyn"},
       2,
       "kyn-list: -C DIR goes before the command\n" + kUsage},
      {"--print alone",
       {},
       {"--print"},
       2,
       "kyn-list: --print goes with --extract or --census\n" + kUsage},
      {"--print with --convert",
       {},
       {"--convert", "--print"},
       2,
       "kyn-list: --print goes with --extract or --census\n" + kUsage},
      {"two commands",
       {},
       {"--census", "--convert"},
       2,
       "kyn-list: one command at a time\n" + kUsage},
      {"a command among the codes",
       {},
       {"--extract", "qrt", "--census"},
       2,
       "kyn-list: one command at a time\n" + kUsage},
      {"-C to nowhere",
       {},
       {"-C", "nowhere", "--census"},
       1,
       "kyn-list: cannot enter nowhere: No such file or directory\n"},
      {"census without a list",
       {},
       {"--census"},
       1,
       "kyn-list: E-MAIL.KYN is missing: there is no list to read\n"},
      {"census with a text list not yet converted",
       {{"E-MAIL.KYN", "a\r\n"}},
       {"--census"},
       1,
       "kyn-list: KYN-LIST.RND is missing: make it from E-MAIL.KYN with kyn-list --convert\n"},
      {"extraction on a short list",
       {{"KYN-LIST.RND", short_list}},
       {"--extract", "qrt"},
       1,
       "kyn-list: KYN-LIST.RND holds 62 lines: the screens and commands need a list of more "
       "than 62 lines (KYN-LIST.RND over 5000 bytes)\n"},
      {"convert without a text list", {}, {"--convert"}, 1, "kyn-list: no E-MAIL.KYN to convert\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The names are compared as a list, in order. No case has more than one file so far; one with
    // several must give them in the order names_in returns.
    std::vector<std::string> before;
    for (const auto& [name, bytes] : c.files) {
      dir.write(name, bytes);
      before.push_back(name);
    }
    const PipedRun result = run_kyn_list(dir.path(), c.arguments);
    EXPECT_EQ(result.status, (ExitStatus{c.status, 0}));
    EXPECT_EQ(result.stderr_bytes, c.stderr_bytes);
    // A script that reads only stdout gets nothing at all from a failed command.
    EXPECT_EQ(result.stdout_bytes, "");
    EXPECT_EQ(names_in(dir.path()), before) << "nothing is made or removed";
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(dir.read(name), bytes) << name;
  }
}

// What stands in the place of E-MAIL.KYN is named as it is, and a list too
// short for the screens and commands is named as short, with its length.
TEST(EndToEndBatch, convert_says_what_it_found_in_the_place_of_the_text_list) {
  const struct {
    const char* name;
    // The case is set up by a function, since a directory or a pipe cannot be given as a name and
    // bytes. It returns void, which the ASSERT_EQ in the pipe's case needs.
    std::function<void(const ScratchDir&)> make;
    int status;
    std::string stdout_bytes;
    std::string stderr_bytes;
    std::vector<std::string> left;  // the directory afterwards
  } cases[] = {
      {"an empty list, removed as the screens remove it",
       [](const ScratchDir& dir) { dir.write("E-MAIL.KYN", ""); },
       1,
       "",
       "kyn-list: E-MAIL.KYN is empty, and is removed\n",
       {}},
      {"a directory",
       [](const ScratchDir& dir) { fs::create_directory(dir / "E-MAIL.KYN"); },
       1,
       "",
       "kyn-list: E-MAIL.KYN is a directory\n",
       {"E-MAIL.KYN"}},
      {"a pipe",
       [](const ScratchDir& dir) { ASSERT_EQ(::mkfifo((dir / "E-MAIL.KYN").c_str(), 0600), 0); },
       1,
       "",
       "kyn-list: E-MAIL.KYN is not a regular file\n",
       {"E-MAIL.KYN"}},
      {"a list of 20 lines: converted, and named too short",
       [](const ScratchDir& dir) {
         std::string text;
         // 20 lines make 20 records, fewer than the 63 the screens need. The conversion itself
         // still succeeds, so the status is 0, the count goes to stdout and the warning to stderr.
         for (const std::string& line : kyn::testing::numbered_lines(20, "x"))
           text += line + "\r\n";
         dir.write("E-MAIL.KYN", text);
       },
       0,
       "20 records in KYN-LIST.RND\n",
       "kyn-list: E-MAIL.KYN holds 20 lines: the screens and commands need a list of more than 62 "
       "lines (KYN-LIST.RND over 5000 bytes)\n",
       {"E-MAIL.KYN", "KYN-LIST.RND"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make(dir);
    // Nothing writes to the pipe of the third case, so opening it for an ordinary blocking read
    // would hang; the expected message requires that the kind of file is noticed first.
    const PipedRun result = run_kyn_list(dir.path(), {"--convert"});
    EXPECT_EQ(result.status, (ExitStatus{c.status, 0}));
    EXPECT_EQ(result.stdout_bytes, c.stdout_bytes);
    EXPECT_EQ(result.stderr_bytes, c.stderr_bytes);
    EXPECT_EQ(names_in(dir.path()), c.left);
  }
}

// Text from outside in an answer is shown as the terminal should show it,
// as in every message: the list's directory named with a terminal string,
// a settings file in such a directory, a department's name that would
// turn the line around.
TEST(EndToEndBatch, paths_and_names_in_answers_are_shown_escaped) {
  ScratchDir dir;
  // This name holds the real control bytes, ESC and BEL. The next one holds what must be printed
  // instead: a backslash, an x and two hex digits for each of them.
  const std::string hostile = "kyn\x1b]2;PWNED\x07";
  const std::string shown = "kyn\\x1b]2;PWNED\\x07";
  // The inner directory is for the settings file of the --help run further down, where the outer
  // one serves as XDG_CONFIG_HOME.
  fs::create_directories(dir / hostile / "kyn-list");
  const std::string sample = kyn::testing::read_file(sample_list_path());
  dir.write(hostile + "/E-MAIL.KYN", sample);
  // The control characters of the directory are written as TOML escapes, which the program turns
  // into bytes when it reads the file. The U+202E in the department's name is put in by the C++
  // compiler and stands in the file as the character itself.
  dir.write("kyn-list.toml",
            "[list]\ndirectory = \"kyn\\u001b]2;PWNED\\u0007\"\n"
            "[departments]\nqrt = \"Hjort\u202eron\"\n");
  // No -C is given: the directory comes from the settings file, and the answer therefore names the
  // path in front of KYN-LIST.RND.
  const PipedRun converted = run_kyn_list(dir.path(), {"--convert"});
  EXPECT_EQ(converted.status, (ExitStatus{0, 0})) << converted.stderr_bytes;
  EXPECT_EQ(converted.stdout_bytes, std::to_string(list_records(sample).size()) + " records in " +
                                        shown + "/KYN-LIST.RND\n");
  const PipedRun departments = run_kyn_list(dir.path(), {"--departments"});
  EXPECT_EQ(departments.stdout_bytes, "qrt\tHjort\\u202eron\n");

  // The help run starts in an empty directory, away from the kyn-list.toml written above, so the
  // settings file in force is the one under XDG_CONFIG_HOME. An empty file is enough for the help
  // to name it.
  fs::create_directory(dir / "work");
  dir.write(hostile + "/kyn-list/kyn-list.toml", "");
  const PipedRun help = run_without_terminal(
      "/usr/bin/env", dir / "work", {}, kDefaultTimeout,
      {"XDG_CONFIG_HOME=" + (dir / hostile).string(), kyn_list_program(), "--help"});
  EXPECT_NE(help.stdout_bytes.find("the one in force here is " + (dir / shown).string() +
                                   "/kyn-list/kyn-list.toml.\n"),
            std::string::npos)
      << help.stdout_bytes;
  // The comparisons above look for the escaped form; this one makes sure that no raw ESC stands
  // elsewhere in the three answers.
  for (const PipedRun* answer : {&converted, &departments, &help})
    EXPECT_EQ(answer->stdout_bytes.find('\x1b'), std::string::npos);
}

// Words typed on the command line are text in the user's locale: UTF-8 in
// a UTF-8 one, and in the C or POSIX locale (LANG unset, as under cron or
// su -) whatever is well-formed UTF-8; other bytes stay code page 437.
TEST(EndToEndBatch, codes_on_the_command_line_are_text_in_the_users_locale) {
  ScratchDir dir;
  // The filler lines bring the list over the 62 lines a command asks for: 70 and the two below
  // make 72.
  std::vector<std::string> lines = kyn::testing::numbered_lines(70, "x");
  lines.push_back("Svensson Sven, Hj\x94rtforskning");
  lines.push_back("   sven@hj\x94.kyn.example");
  dir.write("KYN-LIST.RND", kyn::testing::records_of(lines));
  const struct {
    const char* locale;  // LC_ALL; none: LANG, LC_ALL and LC_CTYPE unset
    std::string code;
    std::string stdout_bytes;
    // The message names the code in small letters, as UTF-8, however it was typed. In the last
    // case the byte 0xF6 is not UTF-8 on its own, so it is read as code page 437, where it is the
    // division sign, and finds nothing.
    std::string named;  // the code as the message names it
  } cases[] = {
      {"C.UTF-8", "Hj\u00f6", "sven@hj\u00f6.kyn.example\n", "hj\u00f6"},
      {nullptr, "Hj\u00f6", "sven@hj\u00f6.kyn.example\n", "hj\u00f6"},
      {"POSIX", "hJ\u00f6", "sven@hj\u00f6.kyn.example\n", "hj\u00f6"},
      // A byte that is no UTF-8 is the code page's: 0x94 is its own "ö".
      {nullptr, "hj\x94", "sven@hj\u00f6.kyn.example\n", "hj\u00f6"},
      {"C", "hj\xf6", "", "hj\u00f7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale == nullptr ? "unset" : c.locale);
    // The three variables are removed first, so the locale of whoever runs the tests cannot reach
    // the program. env wants its options first, then assignments, then the program with its
    // arguments, and the command is put together in that order.
    std::vector<std::string> command = {"-u", "LANG", "-u", "LC_ALL", "-u", "LC_CTYPE"};
    if (c.locale != nullptr) command.push_back(std::string("LC_ALL=") + c.locale);
    for (const std::string& word :
         {kyn_list_program().string(), std::string("--extract"), std::string("--print"), c.code})
      command.push_back(word);
    const PipedRun result =
        run_without_terminal("/usr/bin/env", dir.path(), {}, kDefaultTimeout, command);
    // A search without a hit ends with status 3, which sets it apart from a wrong command line (2)
    // and an unusable list (1).
    EXPECT_EQ(result.status, (ExitStatus{c.stdout_bytes.empty() ? 3 : 0, 0}));
    EXPECT_EQ(result.stdout_bytes, c.stdout_bytes);
    EXPECT_TRUE(result.stderr_bytes.starts_with(
        "kyn-list: \"" + c.named + "\" is no known department code; searched anyway\n"))
        << result.stderr_bytes;
  }
  // A name the query looks for, in the C locale.
  const PipedRun query =
      run_without_terminal("/usr/bin/env", dir.path(), {}, kDefaultTimeout,
                           {"-u", "LANG", "-u", "LC_ALL", "-u", "LC_CTYPE",
                            kyn_list_program().string(), "--query", "HJ\u00d6RT"});
  // The capital letter outside ASCII finds the small one in the list, so case is ignored there
  // too. Unlike the message of --extract, this answer repeats the word as it was typed.
  EXPECT_EQ(query.status, (ExitStatus{0, 0})) << query.stdout_bytes;
  EXPECT_TRUE(query.stdout_bytes.starts_with("1 entry holds HJ\u00d6RT\n")) << query.stdout_bytes;
}

// The other tests run the commands through pipes; here stdin and stdout are a real terminal, the
// one place where a command could switch modes or draw a screen.
TEST(EndToEndBatch, a_command_in_a_terminal_leaves_its_modes_and_screen_alone) {
  ScratchDir dir;
  with_sample_list(dir);
  PtySession session(kyn_list_program(), dir.path(), {}, {"--census"});
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
  // The modes are read after the program has ended and compared with those from before its start,
  // so a mode that was changed and not put back would be listed here.
  EXPECT_EQ(mode_differences(session.modes_before_start(), session.current_modes()), "");
  EXPECT_EQ(session.raw_output().find('\x1b'), std::string::npos) << "plain text only";
  EXPECT_TRUE(session.screen_contains("88 departments, 300 employees")) << session.screen_dump();
}

}  // namespace
}  // namespace kyn::e2e
