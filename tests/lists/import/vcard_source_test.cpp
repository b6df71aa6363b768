// The vCard reader of the program's own, on the forms khard (3.0, 4.0)
// and abook (2.1) write and on what RFC 6350 and 2426 allow besides.
#include "lists/import/vcard_source.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/import/records_fixture.h"

namespace kyn::testing {
namespace {

// Runs read_vcards on small texts through read_with, which keeps each record for the tests to look
// into. The tests build their cards with card(), or write them out where the version, the line
// ends or a missing END:VCARD matter. They look at a field's decoded value, at the order of
// several values of one field, at the line a record names as its origin, and at the message of the
// fault that a malformed text raises.
KeptRecords read(const std::string& text) {
  return read_with(read_vcards, text);
}

std::string card(const std::string& lines) {
  return "BEGIN:VCARD\r\nVERSION:4.0\r\n" + lines + "END:VCARD\r\n";
}

TEST(VcardSource, each_form_of_a_value_gives_its_text) {
  // A number after the field's name picks one part between semicolons, counted from 1: ORG.2 is
  // the second part of ORG. An escaped semicolon or comma divides nothing. In the quoted-printable
  // case the "=" at the line end joins the next line on, and the ISO-8859-1 bytes come out as
  // UTF-8.
  const struct {
    const char* what;
    std::string text;
    const char* field;
    const char* value;
  } cases[] = {
      {"folded at 75 octets, a blank or a tab going on",
       card("FN:\xC3\x85kerstr\r\n \xC3\xB6m \r\n\t\xC3\x85sa\r\n"), "FN",
       "\xC3\x85kerstr\xC3\xB6m \xC3\x85sa"},
      {"N's parts", card("N:\xC3\x85kerstr\xC3\xB6m;\xC3\x85sa;;;\r\n"), "N.1",
       "\xC3\x85kerstr\xC3\xB6m"},
      {"N's given name", card("N:Berg;Bo;;;\r\n"), "N.2", "Bo"},
      {"a part listing two names", card("N:Berg;Anna,Maria;;;\r\n"), "N.2", "Anna Maria"},
      {"escapes", card("ORG:KYN;Mark\\, vatten\\; luft\\\\norr\r\n"), "ORG.2",
       "Mark, vatten; luft\\norr"},
      {"an escaped line end", card("NOTE:ett\\ntv\xC3\xA5\r\n"), "NOTE", "ett\ntv\xC3\xA5"},
      {"a group before the name", card("item1.EMAIL:bo@bx.kyn.example\r\n"), "EMAIL",
       "bo@bx.kyn.example"},
      {"lower-case names, LF line ends", "begin:vcard\nfn:Bo\nend:vcard\n", "FN", "Bo"},
      {"a quoted parameter holding \":\" and \";\"",
       card("EMAIL;X-NOTE=\"a:b;c\";TYPE=work:bo@bx.kyn.example\r\n"), "EMAIL;TYPE=work",
       "bo@bx.kyn.example"},
      {"2.1 quoted-printable in ISO-8859-1, a soft line end",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:=C5ker="
       "\r\nstr=F6m;=C5sa\r\nEND:VCARD\r\n",
       "N.1", "\xC3\x85kerstr\xC3\xB6m"},
      {"base64", card("FN;ENCODING=b:w4VzYQ==\r\n"), "FN", "\xC3\x85sa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const KeptRecords kept = read(c.text);
    ASSERT_EQ(kept.records.size(), 1u);
    EXPECT_EQ(kept.first(0, c.field), c.value);
  }
}

TEST(VcardSource, the_preferred_address_comes_first_and_each_type_is_a_field) {
  // In each case the preferred address is written second, so the order of the text alone would put
  // it last. card() says VERSION:4.0 for all three, so the older markers are honoured whatever
  // version the card names.
  const struct {
    const char* what;
    std::string lines;
  } cases[] = {
      {"4.0 PREF=1", "EMAIL;TYPE=home:h@home.example\r\nEMAIL;PREF=1;TYPE=work:w@bx.example\r\n"},
      {"3.0 TYPE=pref", "EMAIL;TYPE=home:h@home.example\r\nEMAIL;TYPE=work,pref:w@bx.example\r\n"},
      {"2.1 a bare PREF", "EMAIL;INTERNET:h@home.example\r\nEMAIL;PREF;INTERNET:w@bx.example\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const KeptRecords kept = read(card(c.lines));
    ASSERT_EQ(kept.records.size(), 1u);
    const auto emails = kept.records[0].values_of("EMAIL");
    ASSERT_EQ(emails.size(), 2u);
    EXPECT_EQ(emails[0], "w@bx.example");
    EXPECT_EQ(emails[1], "h@home.example");
  }
  const KeptRecords typed =
      read(card("EMAIL;TYPE=home:h@home.example\r\nEMAIL;TYPE=WORK:w@x.example\r\n"));
  // The card writes the type as WORK; the field is found under the lower-case name.
  EXPECT_EQ(typed.first(0, "EMAIL;TYPE=work"), "w@x.example");
  EXPECT_EQ(typed.first(0, "EMAIL;TYPE=home"), "h@home.example");
}

TEST(VcardSource, cards_each_a_record_that_names_its_line) {
  const KeptRecords kept = read(card("FN:A\r\n") + "\r\n" + card("FN:B\r\n"));
  ASSERT_EQ(kept.records.size(), 2u);
  EXPECT_EQ(kept.records[0].origin, "line 1");
  // A card with one line of its own takes four lines; the blank line is the fifth, and the second
  // card begins on the sixth.
  EXPECT_EQ(kept.records[1].origin, "line 6");
  EXPECT_EQ(kept.first(1, "FN"), "B");
}

TEST(VcardSource, a_file_cut_short_or_out_of_form_is_a_fault_naming_the_line) {
  const struct {
    const char* what;
    std::string text;
    const char* said;
  } cases[] = {
      {"no END:VCARD", card("FN:A\r\n") + "BEGIN:VCARD\r\nFN:B\r\n",
       "cut short: the card begun on line 5 has no END:VCARD"},
      {"a line outside a card", "FN:A\r\n", "line 1: a line outside a card"},
      {"a line without a colon", card("FN A\r\n"), "line 3: no vCard line"},
      {"a card inside a card", card("BEGIN:VCARD\r\n"), "line 3: a BEGIN:VCARD inside a card"},
      {"text that is not UTF-8", card("FN:\xC5sa\r\n"), "line 3: FN is not UTF-8"},
      {"quoted-printable out of form", card("FN;ENCODING=QUOTED-PRINTABLE:=Z1\r\n"),
       "line 3: FN is not in its ENCODING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_fault(read_vcards, c.text, c.said);
  }
}

}  // namespace
}  // namespace kyn::testing
