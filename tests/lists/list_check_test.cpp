// The list check: each kind of finding on the line it belongs to, the
// census's way of naming a department followed exactly, and the lines read
// as the conversion reads them.
#include "lists/list_check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

using Findings = std::vector<std::pair<std::int32_t, std::string>>;

// Keeps what the check reports in the two forms the tests compare: findings tied to a line, as
// pairs of line and message, and findings about the list as a whole, as messages alone, both in
// the order they were reported. The messages are copied into strings because a string_view owns no
// text, and the comparing is done after the check has returned. all_findings_of fills one for each
// list it checks; findings_of and list_findings_of pass on one half of it.
class Collected final : public ListFindings {
 public:
  void found(std::int32_t line, std::string_view message) override {
    findings.emplace_back(line, std::string(message));
  }
  void found_in_list(std::string_view message) override { list_findings.emplace_back(message); }
  Findings findings;
  std::vector<std::string> list_findings;
};

const DepartmentTable kTable({{"bot", "Botanik"},
                              {"qrt", "Hjortronl\x84ra"},
                              {"sjo", "Sj\x94lab"}});

// A heading of 23 lines as a list has it: its rule lines, its comma on line
// 22 ("Surname Firstname, Department") with no address after it.
std::string heading() {
  std::string text;
  for (int n = 1; n <= 23; ++n)
    text += n == 22 ? "  Surname Firstname, Department\r\n" : "  heading line\r\n";
  return text;
}

// Checks `text` as the bytes of a list file and returns both kinds of finding. The table may be
// null, which stands for no table in force; tests that say nothing about it get kTable.
Collected all_findings_of(const std::string& text, const DepartmentTable* table = &kTable) {
  ScopedTempDir dir;
  write_file("E-MAIL.KYN", text);
  Collected collected;
  const std::int64_t count = check_text_list("E-MAIL.KYN", table, collected);
  // The count returned covers both kinds of finding. Checked here, it is tested with every list in
  // this file; the cast avoids comparing a signed with an unsigned number.
  EXPECT_EQ(count,
            static_cast<std::int64_t>(collected.findings.size() + collected.list_findings.size()));
  return collected;
}

// The findings of the lines (most lists here are too short for the screens:
// that finding is the list's, tested on its own).
Findings findings_of(const std::string& text) {
  return all_findings_of(text).findings;
}

// Leaves out the findings of the lines, so a test of the list's length may use a list as poor as
// "x".
std::vector<std::string> list_findings_of(const std::string& text) {
  return all_findings_of(text).list_findings;
}

// A list long enough for the screens: the heading and 20 people.
std::string long_enough_list() {
  std::string text = heading();
  // The heading's 23 lines and 20 times 2 make 63, the fewest lines that bring no finding about
  // length. Each address has its own number, since a repeated one would be a finding.
  for (int n = 0; n < 20; ++n)
    text += "Ek Per, Botanik\r\n   per." + std::to_string(n) + "@bot.kyn.example\r\n";
  return text;
}

TEST(ListCheckTest, a_list_as_it_should_be_has_no_finding) {
  // Blanks before and after an address are no finding, and neither is a second comma in an entry
  // line.
  EXPECT_EQ(findings_of(heading() +
                        "Alby Mats, Sj\x94lab\r\n"
                        "   mats.alby@sjo.kyn.example\r\n"
                        "Berg Anna, Hjortronl\x84ra, f\x84ltstation\r\n"  // the first comma counts
                        "   anna.berg@qrt.kyn.example   \r\n"),
            Findings{});
}

// The census names a department from the line before the first address it
// counts for it: when that line holds no comma the address is left out and
// the department named at a later address.
TEST(ListCheckTest, an_address_without_a_comma_before_it_as_the_census_counts) {
  const struct {
    const char* name;
    std::string entries;  // from line 24 on
    Findings findings;
  } cases[] = {
      {"the first address of a department",
       "Dahl Eva Botanik\r\n   eva.dahl@bot.kyn.example\r\n",
       {{25,
         "the line before holds no comma, so no department name for this address; the census "
         "leaves it out"}}},
      {"a later address of a named department",
       "Dahl Eva, Botanik\r\n   eva.dahl@bot.kyn.example\r\n   ek@BOT.kyn.example\r\n",
       // The census lowers the code: "BOT" is named as bot is.
       {{26, "the line before holds no comma, so no department name for this address"}}},
      {"left out first, named later",
       "Dahl Eva\r\n   eva.dahl@bot.kyn.example\r\nEk Per, Botanik\r\n   ek@bot.kyn.example\r\n"
       "   fors@bot.kyn.example\r\n",
       {{25,
         "the line before holds no comma, so no department name for this address; the census "
         "leaves it out"},
        {28, "the line before holds no comma, so no department name for this address"}}},
      {"line 24 named by the heading's last line",
       "   eva.dahl@bot.kyn.example\r\n",
       {{24,
         "the line before holds no comma, so no department name for this address; the census "
         "leaves it out"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The findings are compared whole, so one too many, one missing or another order fails the
    // case.
    EXPECT_EQ(findings_of(heading() + c.entries), c.findings);
  }
}

TEST(ListCheckTest, entry_lines_need_an_address_line_after_them) {
  const struct {
    const char* name;
    std::string entries;  // from line 24 on
    Findings findings;
  } cases[] = {
      {"two entries in a row",
       "Holm Sven, Botanik\r\nIng Lars, Botanik\r\n   ing@bot.kyn.example\r\n",
       {{24, "an entry line (a comma, no \"@\") without an address line after it"}}},
      {"an entry as the last line",
       "Holm Sven, Botanik",
       {{24, "an entry line (a comma, no \"@\") without an address line after it"}}},
      {"an entry before a blank line",
       "Holm Sven, Botanik\r\n\r\n   holm@bot.kyn.example\r\n",
       {{24, "an entry line (a comma, no \"@\") without an address line after it"},
        {26,
         "the line before holds no comma, so no department name for this address; the census "
         "leaves it out"}}},
      {"a line with a comma and an address is no entry",
       "Holm Sven, Botanik holm@bot.kyn.example\r\nIng Lars, Botanik\r\n   ing@bot.kyn.example\r\n",
       {{24, "a blank inside the address \"Holm Sven, Botanik holm@bot.kyn.example\""},
        {24,
         "the line before holds no comma, so no department name for this address; the census "
         "leaves it out"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findings_of(heading() + c.entries), c.findings);
  }
}

TEST(ListCheckTest, addresses_are_judged_as_the_extraction_and_the_census_read_them) {
  // Messages are in UTF-8, where the letter takes two bytes, so the expected text is built in a
  // loop; the list itself holds it as the single byte \x94, which a string can repeat.
  std::string sixty_oes;
  for (int i = 0; i < 60; ++i) sixty_oes += "\xC3\xB6";
  // A domain label may have 63 characters. In its ASCII form 60 national letters need at least one
  // character each besides the prefix "xn--", so at least 64.
  const std::string too_large =
      "its domain has no ASCII form: punycode encoded data will be too large";
  // Shared by the cases whose domain has no ASCII form. The "(example)" case ends otherwise: there
  // the message names only the mutt aliases as leaving the address out.
  const std::string refused =
      "; mail programs refuse it, and the mutt aliases and the LDIF leave it out";
  // The code is what stands between the "@" and the first point. It is looked up without regard to
  // capitals, but a message quotes it as the list has it: "BOTX", not "botx". The labels of 64
  // letters are one longer than DNS allows. Where a line holds two addresses each is judged by
  // itself, so only the second is named.
  const struct {
    const char* name;
    std::string address_line;  // line 25, after "Ek Per, Botanik"
    Findings findings;
  } cases[] = {
      {"a code the table does not know",
       "   per.ek@zzz.kyn.example",
       {{25, "department code \"zzz\" is not in the department table"}}},
      {"a code in capitals is the table's, as the extraction and the census find it",
       "   per.ek@BOT.kyn.example",
       {}},
      {"a code in capitals the table does not know",
       "   per.ek@BOTX.kyn.example",
       {{25, "department code \"BOTX\" is not in the department table"}}},
      {"no point after the at sign",
       "   per.ek@botkynexample",
       {{25, "no \".\" after the \"@\": the address names no department code"}}},
      {"a blank inside",
       "   per ek@bot.kyn.example",
       {{25, "a blank inside the address \"per ek@bot.kyn.example\""}}},
      {"a national letter in the code",
       "   per.ek@h\x94.kyn.example",
       {{25, "department code \"h\xC3\xB6\" is not in the department table"}}},
      // Mail programs refuse the whole alias that holds such a domain.
      {"a domain with no ASCII form",
       "   per.ek@bot." + std::string(60, '\x94') + ".se",
       {{25, "the address \"per.ek@bot." + sixty_oes + ".se\": " + too_large + refused}}},
      {"an ASCII label longer than DNS allows",
       "   per.ek@bot." + std::string(64, 'x') + ".s",
       {{25, "the address \"per.ek@bot." + std::string(64, 'x') +
                 ".s\": its domain has no ASCII form: domain label longer than 63 characters" +
                 refused}}},
      {"a domain that mail programs misread, \"(example)\" taken for a comment",
       "   per.ek@bot.kyn.(example)",
       {{25,
         "the address \"per.ek@bot.kyn.(example)\": mail programs cannot read it as an "
         "address, and the mutt aliases leave it out"}}},
      {"the second address of a line",
       "a@bot.se,e@bot." + std::string(64, 'x'),
       {{25, "the address \"e@bot." + std::string(64, 'x') +
                 "\": its domain has no ASCII form: domain label longer than 63 characters" +
                 refused}}},
      {"a national domain with an ASCII form", "   per.ek@bot.b\x86tvarv.example", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findings_of(heading() + "Ek Per, Botanik\r\n" + c.address_line + "\r\n"), c.findings);
  }
}

TEST(ListCheckTest, the_same_address_again_names_the_line_it_was_first_on) {
  EXPECT_EQ(findings_of(heading() + "Ek Per, Botanik\r\n   per.ek@bot.kyn.example\r\n"
                                    "Ek Per, Botanik\r\n   Per.Ek@bot.kyn.example \r\n"
                                    "Ek Per, Botanik\r\n   per.ek@bot.kyn.example\r\n"),
            (Findings{{27, "the address \"Per.Ek@bot.kyn.example\" again, first on line 25"},
                      {29, "the address \"per.ek@bot.kyn.example\" again, first on line 25"}}));
}

// Remembered however many addresses come between.
TEST(ListCheckTest, the_same_address_is_found_again_after_thousands_of_others) {
  std::string text = heading();
  for (int n = 0; n < 5000; ++n)
    text += "Ek Per, Botanik\r\n   per." + std::to_string(n) + "@bot.kyn.example\r\n";
  text +=
      "Ek Per, Botanik\r\n   PER.0@bot.kyn.example\r\n"
      "Ek Per, Botanik\r\n   per.4999@bot.kyn.example\r\n";
  EXPECT_EQ(
      findings_of(text),
      (Findings{{10025, "the address \"PER.0@bot.kyn.example\" again, first on line 25"},
                {10027, "the address \"per.4999@bot.kyn.example\" again, first on line 10023"}}));
}

TEST(ListCheckTest, the_heading_holds_no_address_and_the_census_starts_after_it) {
  std::string text = heading();
  text.replace(text.find("heading line"), 12, "keeper@adm.kyn.example");
  // Line 22's comma and line 23 make no entry: they are the heading's.
  EXPECT_EQ(
      findings_of(text),
      (Findings{{1, "an address in the heading (lines 1-23), which the census does not count"}}));
}

TEST(ListCheckTest, lines_are_read_as_the_conversion_reads_them) {
  const std::string long_name(85, 'x');
  const struct {
    const char* name;
    std::string entries;  // from line 24 on
    Findings findings;
  } cases[] = {
      {"a line the conversion cuts",
       "Ek Per, " + long_name + "\r\n   per.ek@bot.kyn.example\r\n",
       {{24, "a line of 93 characters: the conversion keeps the first 80"}}},
      {"a cut line loses its address",
       "Ek Per, Botanik\r\n" + long_name + " per.ek@bot.kyn.example\r\n",
       {{24, "an entry line (a comma, no \"@\") without an address line after it"},
        {25, "a line of 108 characters: the conversion keeps the first 80"}}},
      {"UTF-8: characters without a glyph",
       "Ek Per, Botanik \xE2\x80\x94 f\xC3\xA4lt \xE2\x80\x94 \xE2\x9C\x93\r\n"
       "   per.ek@bot.kyn.example\r\n",
       {{24,
         "\"\xE2\x80\x94\" (U+2014), \"\xE2\x9C\x93\" (U+2713) are not in code page 437 and "
         "become \"?\""}}},
      {"UTF-8: a control character is named by its number only",
       "Ek Per, Botanik \xC2\x85\r\n   per.ek@bot.kyn.example\r\n",
       {{24, "U+0085 is not in code page 437 and becomes \"?\""}}},
      {"code page 437: a question mark is the list's own",
       "Ek Per, Botanik?\r\n   per.ek@bot.kyn.example\r\n",
       {}},
      {"nothing but blanks and line ends after a Ctrl-Z, as DOS editors end a text",
       "Ek Per, Botanik\r\n   per.ek@bot.kyn.example\r\n\x1A\r\n  \x1A\r\n",
       {}},
      {"a line after a Ctrl-Z, which the conversion leaves out",
       "Ek Per, Botanik\r\n   per.ek@bot.kyn.example\r\n\x1AHolm Bo, x\r\n",
       {{26,
         "a Ctrl-Z, which ends the text: the conversion leaves out the line after it; remove "
         "the Ctrl-Z"}}},
      {"a Ctrl-Z before two lines",
       "Ek Per, Botanik\r\n   per.ek@bot.kyn.example\r\n\x1AHolm Bo, x\r\n   bo@bot.kyn.example",
       {{26,
         "a Ctrl-Z, which ends the text: the conversion leaves out the 2 lines after it; remove "
         "the Ctrl-Z"}}},
      {"a Ctrl-Z inside a line",
       "Ek Per, Bot\x1A"
       "anik\r\n   per.ek@bot.kyn.example\r\n\r\nHolm Bo, x",
       {{24, "an entry line (a comma, no \"@\") without an address line after it"},
        {24,
         "a Ctrl-Z, which ends the text: the conversion leaves out the 3 lines after it; "
         "remove the Ctrl-Z"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findings_of(heading() + c.entries), c.findings);
  }
}

// A tab or another control character stays in every file made from the
// line: the screens show it as a sign, the CC line carries it into a mail.
TEST(ListCheckTest, control_characters_are_named_with_what_becomes_of_them) {
  // A single control character gets a message with the sign the screens show for it; several on a
  // line share one message, where the tab, though it occurs twice, is listed once. Only a lone tab
  // is to be replaced by blanks. The NUL case gives its length, 25 characters and the NUL, because
  // a string made from the bare literal would end before it.
  const struct {
    const char* name;
    std::string address_line;  // line 25, after "Ek Per, Botanik"
    Findings findings;
  } cases[] = {
      {"an address indented with a tab",
       "\tper.ek@bot.kyn.example",
       {{25,
         "a tab, which the screens show as \"\u25CB\" and the files keep, a mail too: put "
         "blanks in its place"}}},
      {"a bell",
       "   per.ek@bot.kyn.example\a",
       {{25,
         "a control character U+0007, which the screens show as \"\u2022\" and the files "
         "keep: remove it"}}},
      {"a NUL shows as a blank",
       std::string("   per.ek@bot.kyn.example\0", 26),
       {{25,
         "a control character U+0000, which the screens show as a blank and the files "
         "keep: remove it"}}},
      {"a DEL, which every output shows as the house sign",
       "   per.ek\x7F@bot.kyn.example",
       {{25,
         "a control character U+007F, which the screens show as \"\u2302\" and the files "
         "keep: remove it"}}},
      {"several, each named once",
       "\t\tper.ek@bot.kyn.example\x1B",
       {{25,
         "control characters U+0009, U+001B, which the screens show as signs and the files "
         "keep: remove them"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findings_of(heading() + "Ek Per, Botanik\r\n" + c.address_line + "\r\n"), c.findings);
  }
}

// A CR ends no line but before LF: the conversion keeps it, and the text
// before it, in the line's record.
TEST(ListCheckTest, a_cr_that_ends_no_line_is_named) {
  const std::string cr_finding =
      "a CR that ends no line (a line ends at CR LF or LF), which the screens show as "
      "\"\u266A\" and the files keep: remove it, or end the line there";
  EXPECT_EQ(
      findings_of(heading() + "CR\rinside O, Botanik\r\n   o@bot.kyn.example\r\n"     // 24, 25
                              "Ek Per, Botanik\r\n\r   per.ek@bot.kyn.example\r\n"),  // 26, 27
      (Findings{{24, cr_finding}, {27, cr_finding}}));
}

TEST(ListCheckTest, a_list_of_62_lines_or_fewer_is_too_short_for_the_screens) {
  const std::string too_short =
      ": the screens and commands need a list of more than 62 lines; blank lines added at its "
      "end make it long enough";
  // The heading's 23 lines and one person's two.
  std::string text = heading() + "Ek Per, Botanik\r\n   per.ek@bot.kyn.example\r\n";  // 25
  EXPECT_EQ(list_findings_of(text), std::vector<std::string>{"25 lines" + too_short});
  // A last line without a line end counts as a line, and the message uses the singular for it.
  EXPECT_EQ(list_findings_of("x"), std::vector<std::string>{"1 line" + too_short});
  for (int n = 26; n <= 62; ++n) text += "\r\n";
  EXPECT_EQ(list_findings_of(text), std::vector<std::string>{"62 lines" + too_short});
  // One more blank line is enough: blank lines count like any others.
  EXPECT_EQ(list_findings_of(text + "\r\n"), std::vector<std::string>{}) << "padded to 63";
  // Counted with the two lines after the Ctrl-Z the list would have 64 lines and no finding.
  EXPECT_EQ(list_findings_of(text + "\x1AHolm Bo, x\r\n   bo.holm@bot.kyn.example\r\n"),
            std::vector<std::string>{"62 lines" + too_short})
      << "the lines a Ctrl-Z leaves out do not count";
}

// Saved in another encoding, a list is named by it: a Latin-1 list once,
// with a word of it, its lines checked too; a UTF-16 list alone, since
// every one of its lines would be a finding.
TEST(ListCheckTest, a_list_saved_in_latin1_or_utf16_is_named_by_its_encoding) {
  const std::string latin1_people =
      "Nilsson \xD6rjan, Bot\xE5nik\r\n   orjan.nilsson@bot.kyn.example\r\n"
      "Ek Per, Sj\xF6lab\r\n   per.ek@sjo.kyn.example\r\n";
  // Long enough that the finding about a short list cannot mix with the one about the encoding.
  const std::string ascii = long_enough_list();
  std::string utf16le = "\xFF\xFE";
  // Has no byte-order mark, so only the zero bytes beside the letters can tell the encoding.
  std::string utf16be;
  for (const char c : ascii) {
    // For ASCII a UTF-16 unit is the character and a zero byte, the character first in
    // little-endian and last in big-endian order. The braces make a string of two characters, so
    // the zero byte is kept.
    utf16le += std::string{c, '\0'};
    utf16be += std::string{'\0', c};
  }
  const std::string utf16 =
      "the list is saved in UTF-16 (%s-endian), which is read byte by byte as code page 437, a "
      "blank beside every letter; save it as UTF-8";
  // Fills the byte order into the shared wording; it works on a copy, so `utf16` keeps its "%s"
  // for the next call.
  const auto utf16_finding = [&](const char* order) {
    std::string text = utf16;
    return text.replace(text.find("%s"), 2, order);
  };
  // In code page 437 \xC4 and \xCD are rule lines, in Latin-1 they are letters, so the byte alone
  // decides nothing. The second case has such bytes in a heading and a single one at the end of a
  // word, and still counts as code page 437.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> list_findings;
  } cases[] = {
      {"Latin-1",
       long_enough_list() + latin1_people,
       {"the list looks saved in Latin-1 (ISO 8859-1), which is read as code page 437: "
        "\"\u00D6rjan\" on line 64 shows as \"\u2553rjan\"; save it as UTF-8"}},
      {"code page 437 with box lines in its heading and a stray Latin-1 look-alike",
       "\xC4\xC4\xC4\xC4 KYN \xCD\xCD\r\n" + long_enough_list() +
           "Nilsson \x99rjan, Mark\xC4 och vatten\r\n   orjan.nilsson@bot.kyn.example\r\n"
           "Ek Per, Sj\x94lab\r\n   per.ek@sjo.kyn.example\r\n",
       {}},
      // Box drawings stand beside blanks and each other, never inside
      // words: however many there are, they are no Latin-1 letters.
      {"code page 437 with full rule lines and few national letters",
       [] {
         // Three rules of 79 characters, added twice below: 474 box drawings against one national
         // letter, \x94. Were the bytes merely counted, the list would pass for Latin-1.
         const std::string rules = std::string(79, '\xCD') + "\r\n" + std::string(79, '\xC4') +
                                   "\r\n\xC9" + std::string(77, '\xCD') + "\xBB\r\n";
         return long_enough_list() + rules + rules +
                "Ek Per, Sj\x94lab\r\n   per.ek@sjo.kyn.example\r\n";
       }(),
       {}},
      {"UTF-8", long_enough_list() + "Ek Per, Sj\xC3\xB6lab\r\n   per.ek@sjo.kyn.example\r\n", {}},
      {"UTF-16 with its byte-order mark", utf16le, {utf16_finding("little")}},
      {"UTF-16 without one", utf16be, {utf16_finding("big")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked once and kept whole, because both halves are compared.
    const Collected collected = all_findings_of(c.text);
    EXPECT_EQ(collected.list_findings, c.list_findings);
    // The Latin-1 lines are read and bring no finding of their own, and a UTF-16 list is reported
    // as a whole, with nothing about its lines.
    EXPECT_EQ(collected.findings, Findings{});
  }
}

TEST(ListCheckTest, without_a_table_in_force_the_codes_are_not_judged) {
  const std::string text = heading() + "Ek Per, Botanik\r\n   per.ek@zzz.kyn.example\r\n";
  // The null is passed outright, since leaving the argument out would mean kTable.
  EXPECT_EQ(all_findings_of(text, nullptr).findings, Findings{});
  // The same text with the table does bring the finding, which shows that the silence above comes
  // from the missing table and not from the list.
  EXPECT_EQ(all_findings_of(text).findings,
            (Findings{{25, "department code \"zzz\" is not in the department table"}}));
}

}  // namespace
}  // namespace kyn::testing
