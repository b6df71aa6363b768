// The query of mail programs: which entries hold every text, letters
// compared without regard to case (A-Z and å ä ö), on small lists and on
// one long enough to be looked through in parts by several threads.
#include "lists/list_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/list_conversion.h"
#include "records/parallel_find.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

std::vector<std::string> addresses_of(const std::vector<ListEntry>& entries) {
  std::vector<std::string> addresses;
  for (const ListEntry& entry : entries) addresses.push_back(entry.address);
  return addresses;
}

class ListQueryTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

TEST_F(ListQueryTest, finds_the_entries_that_hold_every_text) {
  write_file(kListFileName, records_of({
                                "   first@top.kyn",  // record 1: no entry line before it
                                "Sk\x94ldkvist Sven, Hjortronl\x84ra",
                                "   sven.skoldkvist@qrt.kyn.example",
                                "\x8F"
                                "berg \x8E"
                                "rla, Bl\x86"
                                "b\x84rsodling",
                                "   arla.aberg@bx.kyn.example",
                                "Berg Anna, Hjortronl\x84ra",
                                "   anna.berg@qrt.kyn.example",
                                "No address line, Nowhere",
                                "Name Only",
                            }));
  const struct {
    const char* rule;
    std::vector<std::string> texts;
    std::vector<std::string> addresses;
  } cases[] = {
      {"capitals A-Z match small letters", {"SVEN"}, {"sven.skoldkvist@qrt.kyn.example"}},
      {"\xC3\x96 (as code page 437) matches \xC3\xB6",
       {"SK\x99LD"},
       {"sven.skoldkvist@qrt.kyn.example"}},
      {"\xC3\xA5 matches \xC3\x85, \xC3\xA4 \xC3\x84",
       {"\x86"
        "berg \x84rla"},
       {"arla.aberg@bx.kyn.example"}},
      {"a text of the department alone",
       {"hjortronl\x84ra"},
       {"sven.skoldkvist@qrt.kyn.example", "anna.berg@qrt.kyn.example"}},
      {"every text, in any of the three", {"berg", "qrt"}, {"anna.berg@qrt.kyn.example"}},
      {"texts held by different entries", {"sven", "anna"}, {}},
      {"an entry line without its address line is none", {"nowhere"}, {}},
      {"record 1 answers with an empty name", {"first@"}, {"first@top.kyn"}},
      {"the comma between name and department is in neither", {"sven, hj"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(addresses_of(query_list(c.texts)), c.addresses);
  }
  const std::vector<ListEntry> entries = query_list({"anna"});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Berg Anna");
  EXPECT_EQ(entries[0].department, "Hjortronl\x84ra");
}

// A name typed on a keyboard without the national letters finds them; one
// typed with them finds only them. Each address of a line is an entry.
TEST_F(ListQueryTest, plain_a_and_o_find_the_national_letters_and_each_address_is_an_entry) {
  write_file(kListFileName, records_of({
                                "heading",
                                "\x8Fkerlund \x8Fsa, Bl\x86"
                                "b\x84r",
                                "   asa@bx.kyn.example",
                                "\x99stberg Ola, \x99hman",
                                "   ola@qrt.kyn.example",
                                "Asa Ostberg, Ohman",
                                "   ar@bx.kyn.example, ar.arlig@qrt.kyn.example",
                            }));
  const struct {
    const char* rule;
    std::vector<std::string> texts;
    std::vector<std::string> addresses;
  } cases[] = {
      {"asa finds \xC3\x85sa and Asa",
       {"asa"},
       {"asa@bx.kyn.example", "ar@bx.kyn.example", "ar.arlig@qrt.kyn.example"}},
      {"\xC3\xA5sa typed finds \xC3\x85sa alone", {"\x86sa"}, {"asa@bx.kyn.example"}},
      {"ostberg finds \xC3\x96stberg, OHMAN \xC3\x96hman",
       {"ostberg", "OHMAN"},
       {"ola@qrt.kyn.example", "ar@bx.kyn.example", "ar.arlig@qrt.kyn.example"}},
      {"\xC3\xB6stberg typed is not Ostberg", {"\x94stberg"}, {"ola@qrt.kyn.example"}},
      {"a long text with many a and o", {"AKERLUND ASA"}, {"asa@bx.kyn.example"}},
      {"a short one", {"ao"}, {}},
      {"the second address of a line", {"ar.arlig"}, {"ar.arlig@qrt.kyn.example"}},
      {"both addresses of a line",
       {"ohman", "@"},
       {"ola@qrt.kyn.example", "ar@bx.kyn.example", "ar.arlig@qrt.kyn.example"}},
      {"no text: every entry",
       {},
       {"asa@bx.kyn.example", "ola@qrt.kyn.example", "ar@bx.kyn.example",
        "ar.arlig@qrt.kyn.example"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(addresses_of(query_list(c.texts)), c.addresses);
  }
  const std::vector<ListEntry> second = query_list({"arlig"});
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].name, "Asa Ostberg");
  EXPECT_EQ(second[0].department, "Ohman");
}

// Each way of writing many national letters is too many finders: such a
// text is found all the same.
TEST_F(ListQueryTest, a_text_of_many_national_letters_finds_them_in_either_case) {
  write_file(kListFileName, records_of({"heading",
                                        "\x8F\x8E\x99\x8F\x8E\x99\x8F"
                                        "berg Anna, X",
                                        "   anna@x.kyn"}));
  EXPECT_EQ(addresses_of(query_list({"\x86\x84\x94\x86\x84\x94\x86"
                                     "BERG"})),
            std::vector<std::string>{"anna@x.kyn"});
  EXPECT_EQ(addresses_of(query_list({"\x86\x84\x94\x86\x84\x94\x86"})),
            std::vector<std::string>{"anna@x.kyn"});
}

// The parts the threads take hold 12,800 records: entries whose two lines
// lie in two parts, and texts split between them, are found as any other.
TEST_F(ListQueryTest, entries_across_the_parts_of_a_long_list_are_found) {
  // One heading line, so that entry lines stand at odd indices and some end a part.
  std::vector<std::string> lines = {"heading"};
  const std::size_t boundary = kRecordsPerPart;  // records from 0
  while (lines.size() < 4 * boundary) {
    const std::size_t n = lines.size();
    const bool straddles = (n + 1) % boundary == 0;  // the entry line ends a part
    lines.push_back("Person" + std::to_string(n) + (straddles ? " Edge" : "") + ", Dept " +
                    std::to_string(n % 7));
    lines.push_back("   p" + std::to_string(n) + "@d" + std::to_string(n % 7) + ".kyn");
  }
  write_file(kListFileName, records_of(lines));
  std::vector<std::string> edges, edges_of_d3;
  for (std::size_t n = 1; n + 1 < lines.size(); n += 2) {
    if (lines[n].find(" Edge") == std::string::npos) continue;
    edges.push_back(lines[n + 1].substr(3));
    if (lines[n + 1].find("@d3.") != std::string::npos) edges_of_d3.push_back(edges.back());
  }
  ASSERT_EQ(edges.size(), 4u);
  ASSERT_FALSE(edges_of_d3.empty());
  EXPECT_EQ(addresses_of(query_list({"edge"})), edges);
  EXPECT_EQ(addresses_of(query_list({"EDGE", "@D3."})), edges_of_d3);
}

// Texts whose first letters, or whose probes, every address holds: a
// list in which every address begins the same and ends in the same domain.
// The answers are those of looking at every address, on a list long enough
// for the threads.
TEST_F(ListQueryTest, texts_that_every_address_nearly_holds_find_exactly_their_entries) {
  std::vector<std::string> lines = {"heading"};
  std::vector<std::string> addresses;
  for (int n = 0; lines.size() < 5 * kRecordsPerPart; ++n) {
    lines.push_back("Person" + std::to_string(n) + " Kim, Department " + std::to_string(n % 9));
    addresses.push_back("kim.person" + std::to_string(n) + "@d" + std::to_string(n % 9) +
                        ".kyn.example");
    lines.push_back("   " + addresses.back());
  }
  write_file(kListFileName, records_of(lines));
  const auto holding = [&](const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& address : addresses)
      if (address.find(text) != std::string::npos) found.push_back(address);
    return found;
  };
  const std::string last = "kim.person" + std::to_string(addresses.size() - 1) + "@";
  for (const std::string& text : {last, std::string("kim.person2998"), std::string("kyn.examplex"),
                                  std::string("kim.persons"), std::string("on31999@d")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(addresses_of(query_list({text})), holding(text));
  }
  EXPECT_EQ(query_list({"KIM.PERSON", "KYN.EXAMPLE"}).size(), addresses.size());
}

// Each of the 64 texts a query takes has its own bit: an entry that holds
// all of them is found, one that lacks only the last is not.
TEST_F(ListQueryTest, sixty_four_texts_are_each_held_for_themselves) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  const std::string but_z = letters.substr(0, 25);
  std::vector<std::string> texts;
  for (std::size_t length = 4; length >= 2; --length)
    for (std::size_t at = 0; at + length <= but_z.size() && texts.size() < 63; ++at)
      texts.push_back(but_z.substr(at, length));
  texts.push_back("YZ");
  ASSERT_EQ(texts.size(), kMostQueryTexts);
  write_file(kListFileName, records_of({"heading", letters + ", Every", "   every@x.kyn",
                                        but_z + ", All but z", "   nearly@x.kyn"}));
  EXPECT_EQ(addresses_of(query_list(texts)), std::vector<std::string>{"every@x.kyn"});
  texts.back() = "xy";
  EXPECT_EQ(addresses_of(query_list(texts)),
            (std::vector<std::string>{"every@x.kyn", "nearly@x.kyn"}));
}

}  // namespace
}  // namespace kyn::testing
