// The settings file kyn-list.toml as a user meets it: its departments in the
// extraction dialogue and in --departments, its contact on the missing-list
// and list-too-small screens, and a file with a fault stopping the screens
// and every command before anything is drawn or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/pty_session.h"
#include "e2e/scratch_dir.h"
#include "e2e/terminal_modes.h"
#include "lists/settings_file.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// The file's own names, so that a built-in one shown instead is seen; codes
// in no order, one with a national letter; the contact without its unit.
constexpr std::string_view kSettings = R"([contact]
name = "The list keeper"
department = "Datacentralen"
institution = "Kyrkmyra Institute for Nature Research"
postal_address = "Box 4711, S-999 01 Kyrkmyra"
country = "Sweden"
email = "list.keeper@adm.kyn.example"

[departments]
qrt = "Hjortronlära vid Kyrkmyra"
"hjö" = "Hjortstation Ö"
bx = "Blåbärsodling"
)";

// The contact of kSettings as the screens lay it out, one element to a row. The empty second
// element is the unit, which the settings leave out: its row stays blank and the lines below do
// not move up. The order matters, since the tests turn a screen row into an index here.
const std::vector<std::string> kContactLines = {"The list keeper",
                                                "",
                                                "Datacentralen",
                                                "Kyrkmyra Institute for Nature Research",
                                                "Box 4711, S-999 01 Kyrkmyra",
                                                "Sweden",
                                                "list.keeper@adm.kyn.example"};

// Used for a key far too deep to write out: 150000 times "a." is 300000 bytes, still below the 1
// MiB limit on the file, so that case meets the check on dotted parts and not the one on size.
std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Adds nothing to its base, whose dir_ the tests write their settings into. The contact tests need
// a directory without a list, or with a short one, so they are plain TESTs; googletest does not
// let TEST and TEST_F share a suite name, hence their own.
class EndToEndSettings : public WithSampleList {};

// Types three codes, two from the file and one from the built-in table only. Each wait comes
// before the typing that depends on it, so no key is sent ahead of its prompt.
TEST_F(EndToEndSettings, the_files_departments_are_the_ones_the_extraction_dialogue_knows) {
  // Written before the session starts, because the program reads its settings before it draws
  // anything.
  dir_.write("kyn-list.toml", kSettings);
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("2");
  ASSERT_TRUE(session.wait_for_text_anywhere("(1-20)? ")) << session.screen_dump();
  // Three departments are announced, so three codes are asked for. Each takes two rows, prompt and
  // answer: 7 and 8, 9 and 10, 11 and 12.
  session.type("3\r");
  ASSERT_TRUE(session.wait_for_text(7, 1, "Enter letter string")) << session.screen_dump();
  session.type("qrt\r");
  ASSERT_TRUE(session.wait_for_text(8, 1, "qrt = Hjortronl\u00e4ra vid Kyrkmyra"))
      << session.screen_dump();
  ASSERT_TRUE(session.wait_for_text(9, 1, "Enter letter string")) << session.screen_dump();
  session.type("hj\u00f6\r");
  ASSERT_TRUE(session.wait_for_text(10, 1, "hj\u00f6 = Hjortstation \u00d6"))
      << session.screen_dump();
  // A built-in code the file leaves out is no known department.
  ASSERT_TRUE(session.wait_for_text(11, 1, "Enter letter string")) << session.screen_dump();
  // This code heads the built-in table, so it would be known if the file's table were added to
  // that one instead of replacing it.
  session.type("adm\r");
  ASSERT_TRUE(session.wait_for_text(
      12, 1, "adm does not represent any known Department, Search for this anyway y/n? "))
      << session.screen_dump();
  // Accepting the unknown code makes it the third of three, and the dialogue goes on to its result
  // screen.
  session.type("y\r");
  ASSERT_TRUE(session.wait_for_text(24, 10, " [Esc] EXIT   ")) << session.screen_dump();
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
}

// Another organisation's table holds neither qrt nor bx: the dialogue's
// examples are its own first two rows, both known when typed.
TEST_F(EndToEndSettings, the_dialogues_examples_come_from_the_table_in_force) {
  // The codes stand out of order on purpose: the file begins with ngm, but the screen must offer
  // ekol first and ngm second, as sorted by code. The third, zoo, must not appear among the
  // examples.
  dir_.write("kyn-list.toml",
             "[departments]\nngm = \"Naturgeografi\"\nekol = \"Ekologi\"\nzoo = \"Zoologi\"\n");
  PtySession session(kyn_list_program(), dir_.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("2");
  ASSERT_TRUE(session.wait_for_text_anywhere("(1-20)? ")) << session.screen_dump();
  const std::vector<std::string> start = {
      "Make E-mail address list by department from KYN Employee list",
      "For example: Enter  ekol  for e-mail part of Ekologi",
      "                    ngm   for e-mail part of Naturgeografi",
      "                    etc.",
      "",
  };
  // Whole rows are compared, so anything left behind the text fails too. Row 2 has 52 characters
  // and is padded with 28 blanks to 80; row 5 is expected as 80 blanks. Counting bytes as columns
  // works because these texts are plain ASCII.
  for (int row = 1; row <= 5; ++row)
    EXPECT_EQ(session.row_text(row), start[static_cast<std::size_t>(row - 1)] +
                                         std::string(80 - start[row - 1].size(), ' '))
        << session.screen_dump();
  session.type("2\r");
  ASSERT_TRUE(session.wait_for_text(7, 1, "Enter letter string")) << session.screen_dump();
  session.type("ekol\r");
  ASSERT_TRUE(session.wait_for_text(8, 1, "ekol = Ekologi")) << session.screen_dump();
  ASSERT_TRUE(session.wait_for_text(9, 1, "Enter letter string")) << session.screen_dump();
  // The second of the two announced codes ends the input, so the next thing to wait for is the
  // result screen and not another prompt.
  session.type("ngm\r");
  ASSERT_TRUE(session.wait_for_text(24, 10, " [Esc] EXIT   ")) << session.screen_dump();
  session.type(keys::kEsc);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
}

// The directory holds settings but no list, which brings up the missing-list screen instead of the
// main menu. The prompt on row 15 stands below the contact, so waiting for it first keeps the loop
// from reading rows not yet drawn.
TEST(EndToEndSettingsContact, the_missing_list_screen_shows_the_files_seven_lines) {
  ScratchDir dir;
  dir.write("kyn-list.toml", kSettings);
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(session.wait_for_text(15, 1, "FOR NECESSARY FILES.  HIT ENTER WHEN READY? "))
      << session.screen_dump();
  // Row 7 is element 0 and row 13 is element 6. The name has 15 characters, so row 7 must end in
  // 65 blanks; row 8, the missing unit, must be blank throughout.
  for (int row = 7; row <= 13; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(session.text_at(row, 1, 80),
              kContactLines[static_cast<std::size_t>(row - 7)] +
                  std::string(80 - kContactLines[static_cast<std::size_t>(row - 7)].size(), ' '))
        << session.screen_dump();
  }
  // The list is still not there when Enter is hit, and the program then ends with status 0.
  session.type(keys::kEnter);
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
}

TEST(EndToEndSettingsContact, the_list_too_small_screen_shows_the_files_first_six_lines) {
  ScratchDir dir;
  dir.write("kyn-list.toml", kSettings);
  dir.write("E-MAIL.KYN", generated_list(30));  // converted, but too short to browse
  PtySession session(kyn_list_program(), dir.path());
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("1");
  ASSERT_TRUE(session.wait_for_text(12, 1, "HIT ENTER TO RETURN? ")) << session.screen_dump();
  // Here the contact begins on row 5, so row 5 is element 0 and row 10 is element 5. Only as many
  // bytes as the expected line has are compared, which leaves the rest of the row open.
  for (int row = 5; row <= 10; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(
        session.row_text(row).substr(0, kContactLines[static_cast<std::size_t>(row - 5)].size()),
        kContactLines[static_cast<std::size_t>(row - 5)])
        << session.screen_dump();
  }
  // The seventh line, the e-mail address, has no row on this screen; its beginning is looked for
  // anywhere on it.
  EXPECT_FALSE(session.screen_contains("list.keeper@")) << session.screen_dump();
  session.type(keys::kEnter);
  ASSERT_TRUE(wait_for_main_menu(session)) << session.screen_dump();
  session.type("4");
  EXPECT_EQ(session.wait_for_exit(), (ExitStatus{0, 0}));
}

// Each block has a directory of its own, so no settings file carries over from one table to the
// next.
TEST(EndToEndDepartments, prints_the_table_in_force_sorted_by_code) {
  {
    SCOPED_TRACE("the file's table");
    ScratchDir dir;
    dir.write("kyn-list.toml", kSettings);
    const PipedRun answer = run_kyn_list(dir.path(), {"--departments"});
    EXPECT_EQ(answer.status, (ExitStatus{0, 0})) << answer.stderr_bytes;
    // The file gives qrt, hjö, bx; the output gives bx, hjö, qrt, each code parted from its name
    // by a tab.
    EXPECT_EQ(answer.stdout_bytes,
              "bx\tBl\u00e5b\u00e4rsodling\n"
              "hj\u00f6\tHjortstation \u00d6\n"
              "qrt\tHjortronl\u00e4ra vid Kyrkmyra\n");
    EXPECT_EQ(answer.stderr_bytes, "");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"kyn-list.toml"});
  }
  {
    SCOPED_TRACE("a name with characters code page 437 lacks keeps them");
    ScratchDir dir;
    dir.write("kyn-list.toml", "[departments]\nqrt = \"Hjortron \u2013 Kyrkmyra \u20ac\"\n");
    const PipedRun answer = run_kyn_list(dir.path(), {"--departments"});
    EXPECT_EQ(answer.status, (ExitStatus{0, 0})) << answer.stderr_bytes;
    EXPECT_EQ(answer.stdout_bytes, "qrt\tHjortron \u2013 Kyrkmyra \u20ac\n");
  }
  {
    SCOPED_TRACE("the built-in table");
    ScratchDir dir;
    const PipedRun answer = run_kyn_list(dir.path(), {"--departments"});
    EXPECT_EQ(answer.status, (ExitStatus{0, 0})) << answer.stderr_bytes;
    std::vector<std::string> lines;
    // Cuts the output at its newlines. For "a\tb\n" the newline is at 3, the line is the 3 bytes
    // before it, and the next start is 4, the size, which ends the loop.
    for (std::size_t at = 0; at < answer.stdout_bytes.size();) {
      const std::size_t end = answer.stdout_bytes.find('\n', at);
      lines.push_back(answer.stdout_bytes.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(lines.size(), 104u);
    // Whole lines are compared, not codes alone. That gives the same order, because the tab after
    // a code sorts before any letter: a code that begins a longer one comes first.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(lines.front(), "adm\tAdministrationen");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "bx\tBl\u00e5b\u00e4rsodling"), lines.end());
    EXPECT_TRUE(names_in(dir.path()).empty());
  }
}

// Every kind of fault, in a directory with a list that would be converted
// at once: the screens and every command stop with one line naming the
// place, status 1, nothing drawn and no file made. The check gives the same
// line as its finding, and status 2: nothing else will run.
TEST(EndToEndSettingsFaults, a_fault_stops_the_screens_and_every_command_before_anything_happens) {
  const struct {
    const char* name;
    const char* file_name;
    std::string text;
    // The bare finding, as --check prints it. The loop adds the program's name in front and the
    // newline behind for the stderr of the others.
    std::string message;
    void (*plant)(const fs::path& file) = nullptr;  // in place of writing the text
  } cases[] = {
      {"a syntax error", "kyn-list.toml", "[departments]\nqrt = Hjortron\n",
       "kyn-list.toml:2:7: Error while parsing value: could not determine value type"},
      {"an unknown table", "kyn-list.toml", "[contact]\nname = \"me\"\n\n[people]\n",
       "kyn-list.toml:4:2: unknown table [people]: the file holds [contact], [departments], "
       "[import], [ldap] and [list]"},
      {"an unknown key", "kyn-list.toml", "[contact]\nphone = \"112\"\n",
       "kyn-list.toml:2:1: unknown contact line \"phone\": the lines are name, unit, department, "
       "institution, postal_address, country and email"},
      {"a wrong type", "kyn-list.toml", "[departments]\nqrt = 61\n",
       "kyn-list.toml:2:7: \"qrt\": a department name must be a string in quotes"},
      {"a code with capitals, the file named as it is", "KYN-List.toml",
       "[departments]\nqrt = \"a\"\nbx = \"b\"\nQrt = \"c\"\n",
       "KYN-List.toml:4:1: \"Qrt\": a department code may not hold capital letters"},
      {"a code with \"@\"", "kyn-list.toml", "[departments]\n\"@qrt\" = \"a\"\n",
       "kyn-list.toml:2:1: \"@qrt\": a department code may not hold \"@\""},
      {"a name too long", "kyn-list.toml",
       "[departments]\nqrt = \"" + std::string(78, 'n') + "\"\n",
       "kyn-list.toml:2:7: \"qrt\": \"code = name\" is 84 columns long; the dialogue's row has 80"},
      {"a contact line too long", "kyn-list.toml",
       "[contact]\nname = \"" + std::string(81, 'n') + "\"\n",
       "kyn-list.toml:2:8: contact line \"name\" is 81 columns long; the screen has 80"},
      {"a key of 150000 dotted parts, deeper than the parser's stack", "kyn-list.toml",
       repeated("a.", 150000) + "a = 1\n", "kyn-list.toml:1:1: a dotted key of more than 16 parts"},
      {"a file of 2 GiB", "kyn-list.toml", "",
       "kyn-list.toml: more than 1 MiB, too big for a settings file",
       [](const fs::path& file) {
         kyn::testing::write_file(file, "[contact]\n");
         // The start of the file is valid, so only its size can be at fault: 2 << 30 is 2147483648
         // bytes against a limit of 1048576. The shift is done in uintmax_t because the result
         // does not fit a 32-bit int.
         fs::resize_file(file, std::uintmax_t{2} << 30);  // sparse: costs no disk
       }},
      {"a link to a file that is not there", "kyn-list.toml", "",
       "kyn-list.toml: a link to kyn-list.toml.orig, which is not there",
       [](const fs::path& file) { fs::create_symlink("kyn-list.toml.orig", file); }},
      {"a code with blanks around it", "kyn-list.toml", "[departments]\n\" qrt \" = \"a\"\n",
       "kyn-list.toml:2:1: \" qrt \": a department code may not begin or end with a blank"},
      {"a code of a control character", "kyn-list.toml", "[departments]\n\"\\u0007\" = \"a\"\n",
       "kyn-list.toml:2:1: \"\\x07\": a department code may not hold control characters"},
      {"a key that would retitle and clear the terminal", "kyn-list.toml",
       "[contact]\n\"\\u001b]2;PWNED\\u0007\\u001b[2J\\u009b2J\\u202e\" = \"x\"\n",
       "kyn-list.toml:2:1: unknown contact line \"\\x1b]2;PWNED\\x07\\x1b[2J\\u009b2J\\u202e\": "
       "the "
       "lines are name, unit, department, institution, postal_address, country and email"},
  };
  // All of these run one after another in the same directory for each case, after the screens, so
  // a file made by one would also show in the checks of the next.
  const std::vector<std::vector<std::string>> commands = {
      {"--convert"}, {"--extract", "qrt"}, {"--census"}, {"--departments"}, {"--check"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The captured stderr goes to a second directory; in the first it would itself count as a file
    // the program made.
    ScratchDir outputs;
    // Only the text list is put there, without KYN-LIST.RND, so a conversion started despite the
    // fault would show as a new name.
    dir.write("E-MAIL.KYN", kyn::testing::read_file(sample_list_path()));
    if (c.plant != nullptr) {
      c.plant(dir / c.file_name);
    } else {
      dir.write(c.file_name, c.text);
    }
    // Taken after the faulty file is in place, so it holds that file under its own spelling. Names
    // are compared, not contents.
    const std::vector<std::string> files_before = names_in(dir.path());
    const std::string line = "kyn-list: " + c.message + "\n";
    {
      SCOPED_TRACE("the screens");
      SessionOptions options;
      // A terminal session would mix stderr with the drawing. Sent to a file, the message can be
      // compared exactly while the raw output must be empty.
      options.stderr_file = outputs / "stderr";
      PtySession session(kyn_list_program(), dir.path(), options);
      EXPECT_EQ(session.wait_for_exit(), (ExitStatus{1, 0})) << session.screen_dump();
      EXPECT_EQ(session.raw_output(), "") << "nothing is drawn";
      // An empty difference means the terminal was left in the modes it had before the start.
      EXPECT_EQ(mode_differences(session.modes_before_start(), session.current_modes()), "");
      EXPECT_EQ(outputs.read("stderr"), line);
      EXPECT_EQ(names_in(dir.path()), files_before);
    }
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command.front());
      const PipedRun answer = run_kyn_list(dir.path(), command);
      // The check reports the fault as its result: on stdout, without the program's name, with
      // status 2 and an empty stderr. The other commands have it the other way round, with status
      // 1.
      const bool check = command.front() == "--check";
      EXPECT_EQ(answer.status, (ExitStatus{check ? 2 : 1, 0}));
      EXPECT_EQ(answer.stdout_bytes, check ? c.message + "\n" : "");
      EXPECT_EQ(answer.stderr_bytes, check ? "" : line);
      EXPECT_EQ(names_in(dir.path()), files_before) << "nothing is written";
    }
  }
}

// The working directory's file before the user's (XDG_CONFIG_HOME), and
// the user's before the host's (the tests' host, whose file names a list
// of its own), each used whole: --help names the one in force, a fault in
// the user's is named with its directory, and the list's directory it
// names is read.
TEST(EndToEndSettingsInForce, help_and_faults_name_the_file_in_force_and_its_list_is_read) {
  // Three separate places, so that each file shows where it was written: the directory the program
  // runs in, the user's configuration, and the list the settings point to.
  ScratchDir work;
  ScratchDir config;
  ScratchDir list_dir;
  const std::string sample = kyn::testing::read_file(sample_list_path());
  list_dir.write("E-MAIL.KYN", sample);
  list_dir.write("KYN-LIST.RND", list_file_of(sample));
  fs::create_directory(config / "kyn-list");
  const fs::path user_file = config / "kyn-list" / "kyn-list.toml";
  // Runs the program through env, which sets XDG_CONFIG_HOME for that one process and leaves the
  // test's own environment alone. The command becomes the assignment, the program's path, then the
  // arguments, such as --help.
  const auto as_user = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"XDG_CONFIG_HOME=" + config.path().string(),
                                        kyn_list_program().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_without_terminal("/usr/bin/env", work.path(), {}, kDefaultTimeout, command);
  };
  // The full stop and newline are part of the search, so the path must end there; a longer path
  // beginning with the same text does not match.
  const auto help_names = [&](const std::string& in_force) {
    const PipedRun help = as_user({"--help"});
    return help.stdout_bytes.find("used whole; " + in_force + ".\n") != std::string::npos;
  };

  // The user's directory exists by now but holds no file, and the working directory is empty, so
  // the host's file is the one left.
  EXPECT_TRUE(help_names("the one in force here is " +
                         (fs::path(kSystemSettingsDirectory) / kSettingsFileName).string()));
  kyn::testing::write_file(user_file, "[list]\ndirectory = \"" + list_dir.path().string() +
                                          "\"\n[departments]\nqrt = \"Hjortron\"\n");
  EXPECT_TRUE(help_names("the one in force here is " + user_file.string()));
  const PipedRun departments = as_user({"--departments"});
  EXPECT_EQ(departments.stdout_bytes, "qrt\tHjortron\n");
  // The keeper's conversion from anywhere refreshes the list where it is.
  list_dir.write("KYN-LIST.RND", "stale");
  // The text "stale" was put in the converted file just before, so finding the right bytes there
  // afterwards proves that this run wrote them.
  const PipedRun convert = as_user({"--convert"});
  EXPECT_EQ(convert.stdout_bytes, std::to_string(list_records(sample).size()) + " records in " +
                                      (list_dir / "KYN-LIST.RND").string() + "\n");
  EXPECT_EQ(list_dir.read("KYN-LIST.RND"), list_file_of(sample));
  EXPECT_TRUE(names_in(work.path()).empty()) << "nothing made in the working directory";
  const PipedRun extraction = as_user({"--extract", "qrt"});
  EXPECT_EQ(extraction.status, (ExitStatus{0, 0})) << extraction.stderr_bytes;
  // The working directory was empty until now, so these three names all come from the extraction.
  // They are listed in the sorted order names_in gives.
  EXPECT_EQ(names_in(work.path()),
            (std::vector<std::string>{"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND"}))
      << "the results in the working directory";
  EXPECT_EQ(names_in(list_dir.path()), (std::vector<std::string>{"E-MAIL.KYN", "KYN-LIST.RND"}));
  // The user's table knows qrt alone: the check's findings name the list
  // where it is.
  const PipedRun check = as_user({"--check"});
  // Status 1 stands for findings in the list; a fault in the settings would give 2, as in the test
  // above.
  EXPECT_EQ(check.status, (ExitStatus{1, 0})) << check.stderr_bytes;
  EXPECT_TRUE(check.stdout_bytes.starts_with((list_dir / "E-MAIL.KYN").string() + ":"))
      << check.stdout_bytes.substr(0, 200);

  // Replaces the user's good file with a faulty one. The message must give its full path, where a
  // file in the working directory is named by its bare name.
  kyn::testing::write_file(user_file, "[list]\nfolder = \"/srv\"\n");
  const PipedRun fault = as_user({"--census"});
  EXPECT_EQ(fault.status, (ExitStatus{1, 0}));
  EXPECT_EQ(fault.stderr_bytes, "kyn-list: " + user_file.string() +
                                    ":2:1: unknown key \"folder\" in [list]: it holds directory\n");

  // The user's faulty file stays in place. Since the command still answers, and with bx alone, the
  // working directory's file is used without the other being merged in or stopping the run.
  work.write("kyn-list.toml", "[departments]\nbx = \"Bl\xC3\xA5\"\n");
  EXPECT_TRUE(help_names("the one in force here is kyn-list.toml"));
  EXPECT_EQ(as_user({"--departments"}).stdout_bytes, "bx\tBl\xC3\xA5\n")
      << "the working directory's, whole, over the user's faulty one";
}

}  // namespace
}  // namespace kyn::e2e
