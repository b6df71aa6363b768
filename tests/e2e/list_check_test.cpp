// kyn-list --check on the text list: one line per finding in the GNU form
// "E-MAIL.KYN:LINE: what is wrong", sorted by line, status 1 when it finds
// anything; the sample list is clean; nothing is written either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/piped_run.h"
#include "e2e/program_fixtures.h"
#include "e2e/scratch_dir.h"
#include "support/temp_dir.h"

namespace kyn::e2e {
namespace {

namespace fs = std::filesystem;

// No pseudo-terminal is used, so the two output streams come back apart and findings can be told
// from error messages.
PipedRun check(const fs::path& dir) {
  return run_without_terminal(kyn_list_program(), dir, {}, kDefaultTimeout, {"--check"});
}

// One of each finding, in UTF-8 (so that one character can lack a glyph),
// each on the line the comment names.
std::string list_with_one_of_each() {
  std::vector<std::string> lines(23, "  heading");
  lines[4] = "  Changes to keeper@adm.kyn.example";  // 5: an address in the heading
  lines[21] = "  Surname Firstname, Department";     // the heading's own comma
  const std::vector<std::string> entries = {
      "Alby Mats, Sj\u00f6laboratoriet",                       // 24
      "   mats.alby@sjo.kyn.example",                          // 25
      "Dahl Eva Botanik",                                      // 26
      "   eva.dahl@bot.kyn.example",                           // 27: no comma before it
      "Ek Per, Ok\u00e4nd",                                    // 28
      "   per.ek@zzz.kyn.example",                             // 29: an unknown code
      "Fors Ulla, Botanik",                                    // 30
      "   ulla fors@bot.kyn.example",                          // 31: a blank inside
      "Gran Bo, Botanik",                                      // 32
      "   bo.gran@botkynexample",                              // 33: no "." after the "@"
      "Holm Sven, Hjortronl\u00e4ra",                          // 34: no address after it
      "Ingberg Lars, Hjortronl\u00e4ra",                       // 35
      "   Mats.Alby@sjo.kyn.example",                          // 36: the address of line 25
      "Lund Kari, Hjortronl\u00e4ra \u2014 f\u00e4ltstation",  // 37: a character without a glyph
      "   kari.lund@qrt.kyn.example",                          // 38
      "Malm Ola, Hjortronl\u00e4ra, " + std::string(60, 'x'),  // 39: longer than 80
      "   ola.malm@qrt.kyn.example",                           // 40
  };
  lines.insert(lines.end(), entries.begin(), entries.end());
  lines.resize(63);  // long enough for the screens
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(EndToEndCheck, one_line_per_finding_on_its_line_and_status_1) {
  ScratchDir dir;
  dir.write("E-MAIL.KYN", list_with_one_of_each());
  const PipedRun answer = check(dir.path());
  EXPECT_EQ(answer.status, (ExitStatus{1, 0})) << answer.stderr_bytes;
  EXPECT_EQ(answer.stdout_bytes,
            "E-MAIL.KYN:5: an address in the heading (lines 1-23), which the census does not "
            "count\n"
            "E-MAIL.KYN:27: the line before holds no comma, so no department name for this "
            "address; the census leaves it out\n"
            "E-MAIL.KYN:29: department code \"zzz\" is not in the department table\n"
            "E-MAIL.KYN:31: a blank inside the address \"ulla fors@bot.kyn.example\"\n"
            "E-MAIL.KYN:33: no \".\" after the \"@\": the address names no department code\n"
            "E-MAIL.KYN:34: an entry line (a comma, no \"@\") without an address line after it\n"
            "E-MAIL.KYN:36: the address \"Mats.Alby@sjo.kyn.example\" again, first on line 25\n"
            "E-MAIL.KYN:37: \"\u2014\" (U+2014) is not in code page 437 and becomes \"?\"\n"
            "E-MAIL.KYN:39: a line of 84 characters: the conversion keeps the first 80\n");
  EXPECT_EQ(answer.stderr_bytes, "");
  // In particular no KYN-LIST.RND appears, so checking does not set off the conversion.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"E-MAIL.KYN"}) << "nothing is written";
}

// A character that would reorder, hide or join the text around it is named
// by its number alone, never written to the terminal as itself.
TEST(EndToEndCheck, characters_that_steer_or_hide_text_are_named_by_number) {
  std::vector<std::string> lines(23, "  heading");
  const std::vector<std::string> entries = {
      "Alby Mats\u061c, Sj\u00f6laboratoriet",  // 24: an Arabic letter mark
      "   mats.alby@sjo.kyn.example",
      "Dahl Eva\u00ad, Botanik",  // 26: a soft hyphen
      "   eva.dahl@bot.kyn.example",
      "Ek Per, \u0301Botanik",  // 28: a combining mark
      "   per.ek@bot.kyn.example",
      "Fors Ulla, Botanik\U000E0041",  // 30: a tag
      "   ulla.fors@bot.kyn.example",
  };
  lines.insert(lines.end(), entries.begin(), entries.end());
  lines.resize(63);  // long enough for the screens
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  ScratchDir dir;
  dir.write("E-MAIL.KYN", text);
  const PipedRun answer = check(dir.path());
  EXPECT_EQ(answer.status, (ExitStatus{1, 0})) << answer.stderr_bytes;
  EXPECT_EQ(answer.stdout_bytes,
            "E-MAIL.KYN:24: U+061C is not in code page 437 and becomes \"?\"\n"
            "E-MAIL.KYN:26: U+00AD is not in code page 437 and becomes \"?\"\n"
            "E-MAIL.KYN:28: U+0301 is not in code page 437 and becomes \"?\"\n"
            "E-MAIL.KYN:30: U+E0041 is not in code page 437 and becomes \"?\"\n");
  EXPECT_EQ(answer.stderr_bytes, "");
}

TEST(EndToEndCheck, the_sample_list_is_clean) {
  ScratchDir dir;
  fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
  const PipedRun answer = check(dir.path());
  EXPECT_EQ(answer.status, (ExitStatus{0, 0})) << answer.stdout_bytes << answer.stderr_bytes;
  EXPECT_EQ(answer.stdout_bytes, "");
  EXPECT_EQ(answer.stderr_bytes, "");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"E-MAIL.KYN"});
}

// The codes are judged by the settings file's table when there is one.
TEST(EndToEndCheck, codes_are_judged_by_the_table_in_force) {
  ScratchDir dir;
  fs::copy_file(sample_list_path(), dir / "E-MAIL.KYN");
  // This table replaces the built-in one and does not add to it: the sample list, clean by
  // default, now has findings for every code but these two.
  dir.write("kyn-list.toml",
            "[departments]\nqrt = \"Hjortronl\u00e4ra\"\nbx = \"Bl\u00e5b\u00e4r\"\n");
  const PipedRun answer = check(dir.path());
  EXPECT_EQ(answer.status, (ExitStatus{1, 0})) << answer.stderr_bytes;
  int findings = 0;
  // Each pass takes one line and moves `at` just past its newline, so findings ends as the number
  // of lines. For "a\nb\n", `at` goes 0, 2, 4 and the count is 2.
  for (std::size_t at = 0; at < answer.stdout_bytes.size(); ++findings) {
    const std::size_t end = answer.stdout_bytes.find('\n', at);
    const std::string line = answer.stdout_bytes.substr(at, end - at);
    EXPECT_NE(line.find("is not in the department table"), std::string::npos) << line;
    // The quotes are part of the search, so only the code itself matches and not the same letters
    // elsewhere in the line.
    EXPECT_EQ(line.find("\"qrt\""), std::string::npos) << line;
    EXPECT_EQ(line.find("\"bx\""), std::string::npos) << line;
    at = end + 1;
  }
  // 300 addresses less 17 leaves 283 findings, one for each address: a repeated code is reported
  // every time.
  EXPECT_EQ(findings, 300 - 9 - 8) << "every address but the 9 of qrt and the 8 of bx";
}

TEST(EndToEndCheck, a_list_that_cannot_be_checked_is_status_2_and_a_message) {
  const struct {
    const char* name;
    const char* file_name;  // none: no list
    std::string bytes;
    int status;
    std::string stdout_bytes;
    std::string stderr_bytes;
  } cases[] = {
      {"no list", nullptr, "", 2, "", "kyn-list: E-MAIL.KYN is not here to check\n"},
      {"an empty list", "E-MAIL.KYN", "", 2, "", "kyn-list: E-MAIL.KYN is empty\n"},
      {"a list in lower case is named as it is", "e-mail.kyn", "x@y\r\n", 1,
       "e-mail.kyn:1: an address in the heading (lines 1-23), which the census does not count\n"
       "e-mail.kyn: 1 line: the screens and commands need a list of more than 62 lines; blank "
       "lines added at its end make it long enough\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.file_name != nullptr) dir.write(c.file_name, c.bytes);
    const std::vector<std::string> before = names_in(dir.path());
    const PipedRun answer = check(dir.path());
    EXPECT_EQ(answer.status, (ExitStatus{c.status, 0}));
    EXPECT_EQ(answer.stdout_bytes, c.stdout_bytes);
    EXPECT_EQ(answer.stderr_bytes, c.stderr_bytes);
    EXPECT_EQ(names_in(dir.path()), before) << "nothing is made or removed";
  }
}

// The sample list's lines, each without its CR LF.
std::vector<std::string> sample_lines() {
  const std::string text = kyn::testing::read_file(sample_list_path());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A small list of the sample's departments in plain ASCII but for the
// national letters `o_umlaut` and `a_ring` stand for, padded to 63 lines.
std::string small_list(const std::string& o_umlaut, const std::string& a_ring) {
  std::vector<std::string> lines(23, "  KYN staff");
  lines.push_back("Nilsson " + o_umlaut + "rjan, Sj" + o_umlaut + "laboratoriet");
  lines.push_back("   orjan.nilsson@sjo.kyn.example");
  lines.push_back("Alvik Kerstin, Fenologiska n" + a_ring + "tverket");
  lines.push_back("   kerstin.alvik@fen.kyn.example");
  lines.resize(63);
  return joined(lines);
}

// What a user meets later, found beforehand: each a finding in the form of
// the others, and the list's own as "E-MAIL.KYN: what".
TEST(EndToEndCheck, what_breaks_the_screens_and_commands_later_is_found_first) {
  std::vector<std::string> sample = sample_lines();
  ASSERT_EQ(sample.size(), 623u);
  std::vector<std::string> with_ctrl_z = sample;
  with_ctrl_z[101].insert(0, "\x1A");  // line 102: lines 1-101 convert
  std::vector<std::string> with_tab = sample;
  with_tab[24].replace(0, 3, "\t");  // line 25: "   mats.alby@sjo.kyn.example"
  std::vector<std::string> forty(sample.begin(), sample.begin() + 39);  // ends on an address
  forty.emplace_back();
  std::vector<std::string> padded = forty;
  padded.resize(63);
  std::string utf16 = "\xFF\xFE";
  for (const char c : small_list("o", "a")) utf16 += std::string{c, '\0'};
  const struct {
    const char* name;
    std::string list;
    std::string stdout_bytes;
    int status;
  } cases[] = {
      {"a Ctrl-Z inside the list", joined(with_ctrl_z),
       "E-MAIL.KYN:102: a Ctrl-Z, which ends the text: the conversion leaves out the 522 lines "
       "after it; remove the Ctrl-Z\n",
       1},
      {"an address indented with a tab", joined(with_tab),
       "E-MAIL.KYN:25: a tab, which the screens show as \"\u25CB\" and the files keep, a mail "
       "too: put blanks in its place\n",
       1},
      {"a list of 40 lines", joined(forty),
       "E-MAIL.KYN: 40 lines: the screens and commands need a list of more than 62 lines; blank "
       "lines added at its end make it long enough\n",
       1},
      {"the same padded with blank lines", joined(padded), "", 0},
      {"a list saved in Latin-1", small_list("\xF6", "\xE5"),
       "E-MAIL.KYN: the list looks saved in Latin-1 (ISO 8859-1), which is read as code page "
       "437: \"\u00F6rjan\" on line 24 shows as \"\u00F7rjan\"; save it as UTF-8\n",
       1},
      {"the same in code page 437", small_list("\x94", "\x86"), "", 0},
      {"a list saved in UTF-16", utf16,
       "E-MAIL.KYN: the list is saved in UTF-16 (little-endian), which is read byte by byte as "
       "code page 437, a blank beside every letter; save it as UTF-8\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("E-MAIL.KYN", c.list);
    const PipedRun answer = check(dir.path());
    EXPECT_EQ(answer.status, (ExitStatus{c.status, 0})) << answer.stderr_bytes;
    EXPECT_EQ(answer.stdout_bytes, c.stdout_bytes);
    EXPECT_EQ(answer.stderr_bytes, "");
  }
}

// A settings file the screens and commands would refuse is the first
// finding, at its line and column, and the check ends with 2: nothing
// else can run until it is mended. The list is checked all the same.
TEST(EndToEndCheck, a_settings_file_that_cannot_be_used_comes_first_and_gives_status_2) {
  std::vector<std::string> with_tab = sample_lines();
  with_tab[24].replace(0, 3, "\t");
  const std::string bad_code = "[departments]\nqrt = \"Hjortronl\u00e4ra\"\nQrt = \"x\"\n";
  const std::string fault =
      "kyn-list.toml:3:1: \"Qrt\": a department code may not hold capital letters\n";
  const std::string tab_finding =
      "E-MAIL.KYN:25: a tab, which the screens show as \"\u25CB\" and the files keep, a mail "
      "too: put blanks in its place\n";
  const struct {
    const char* name;
    std::optional<std::string> settings;  // none: a directory of its name
    std::string list;
    std::string stdout_bytes;
    std::string stderr_bytes;
  } cases[] = {
      {"a clean list", bad_code, kyn::testing::read_file(sample_list_path()), fault, ""},
      {"a list with a finding", bad_code, joined(with_tab), fault + tab_finding, ""},
      {"a settings file that cannot be read", std::nullopt, joined(with_tab), tab_finding,
       "kyn-list: cannot read kyn-list.toml: Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("E-MAIL.KYN", c.list);
    if (c.settings) {
      dir.write("kyn-list.toml", *c.settings);
    } else {
      fs::create_directory(dir / "kyn-list.toml");
    }
    const PipedRun answer = check(dir.path());
    EXPECT_EQ(answer.status, (ExitStatus{2, 0})) << answer.stderr_bytes;
    EXPECT_EQ(answer.stdout_bytes, c.stdout_bytes);
    EXPECT_EQ(answer.stderr_bytes, c.stderr_bytes);
  }
}

// A list's directory the check cannot use: one line on stderr naming it
// and why, status 2, as for a list that is not there; never an abort.
TEST(EndToEndCheck, a_list_directory_that_cannot_be_used_is_status_2_and_a_message) {
  ScratchDir dir;  // which holds no list: the settings' is in force
  fs::permissions(dir.path(), fs::perms(0755));
  dir.write("a-file", "");
  ASSERT_EQ(::mkfifo((dir / "a-fifo").c_str(), 0644), 0);
  fs::create_symlink("a-loop", dir / "a-loop");
  fs::create_directory(dir / "private");
  fs::permissions(dir / "private", fs::perms(0700));
  const bool as_another_user = ::geteuid() == 0 && fs::exists("/usr/bin/setpriv");
  const struct {
    const char* name;
    fs::path directory;
    const char* reason;
    bool another_user;  // run as someone who may not enter it
  } cases[] = {
      {"a file", dir / "a-file", "Not a directory", false},
      {"a FIFO", dir / "a-fifo", "Not a directory", false},
      {"a device", "/dev/zero", "Not a directory", false},
      {"a symlink loop", dir / "a-loop", "Too many levels of symbolic links", false},
      {"another user's private directory", dir / "private", "Permission denied", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.another_user && !as_another_user) continue;  // permission bits do not stop root
    dir.write("kyn-list.toml", "[list]\ndirectory = \"" + c.directory.string() + "\"\n");
    fs::permissions(dir / "kyn-list.toml", fs::perms(0644));
    const PipedRun answer =
        c.another_user ? run_without_terminal(
                             "/usr/bin/setpriv", dir.path(), {}, kDefaultTimeout,
                             {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                              "/usr/bin/env", "HOME=/nonexistent", kyn_list_program(), "--check"})
                       : check(dir.path());
    EXPECT_EQ(answer.status, (ExitStatus{2, 0})) << answer.stderr_bytes;
    EXPECT_EQ(answer.stdout_bytes, "");
    EXPECT_TRUE(answer.stderr_bytes.starts_with("kyn-list: ")) << answer.stderr_bytes;
    EXPECT_NE(answer.stderr_bytes.find(c.directory.string()), std::string::npos)
        << answer.stderr_bytes;
    EXPECT_NE(answer.stderr_bytes.find(c.reason), std::string::npos) << answer.stderr_bytes;
    EXPECT_EQ(std::count(answer.stderr_bytes.begin(), answer.stderr_bytes.end(), '\n'), 1)
        << answer.stderr_bytes;
  }
}

}  // namespace
}  // namespace kyn::e2e
