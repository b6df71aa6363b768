// The text finder against the plain way of searching: fold a copy of each
// record and look for the folded text in it. Cases sit where the bulk scan
// is most likely to slip: the edges of records, of the 16-byte lanes and
// 64-byte rounds, the last starts that only the one-by-one scan reaches,
// and bytes that differ from a letter by 0x20 only. Texts of places that
// take several bytes, and lists where nearly every start passes the probes
// (so that the automaton reads the rest), are held against comparing each
// start place by place.
#include "records/record_text_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/ascii_case.h"

namespace kyn::testing {
namespace {

constexpr std::size_t kLength = 80;
constexpr std::size_t kNone = RecordTextFinder::npos;

// The first record whose folded copy holds the folded text.
std::size_t reference_first_record(std::string_view records, std::string_view text) {
  const std::string folded_text = fold_ascii_case(text);
  for (std::size_t n = 0; n < records.size() / kLength; ++n) {
    if (fold_ascii_case(records.substr(n * kLength, kLength)).find(folded_text) !=
        std::string::npos)
      return n;
  }
  return kNone;
}

using Places = std::vector<RecordTextFinder::Place>;

// Every record that holds the places somewhere inside it, compared start by
// start and place by place.
std::vector<std::size_t> reference_records(std::string_view records, const Places& places) {
  std::vector<std::size_t> found;
  for (std::size_t n = 0; n < records.size() / kLength; ++n) {
    const std::string_view record = records.substr(n * kLength, kLength);
    for (std::size_t start = 0; start + places.size() <= kLength; ++start) {
      std::size_t i = 0;
      while (i < places.size() && places[i][static_cast<unsigned char>(record[start + i])]) ++i;
      if (i == places.size()) {
        found.push_back(n);
        break;
      }
    }
  }
  return found;
}

std::vector<std::size_t> records_found(const RecordTextFinder& finder, std::string_view records) {
  std::vector<std::size_t> found;
  finder.each_record(records, [&](std::size_t record) { found.push_back(record); });
  return found;
}

// The places of `text`, a place taking each byte of its text in `takes`
// where `takes` has one (a string of the bytes a place stands for).
Places places_of(
    std::string_view text,
    const std::function<std::string(char)>& takes = [](char c) { return std::string(1, c); }) {
  Places places(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    for (const char b : takes(text[i])) places[i].set(static_cast<unsigned char>(b));
  return places;
}

// The records in a buffer of exactly their size, so a read past the end
// is caught by the address sanitizer.
class ExactBytes {
 public:
  explicit ExactBytes(std::string_view bytes)
      : size_(bytes.size()), bytes_(std::make_unique<char[]>(bytes.size())) {
    std::copy(bytes.begin(), bytes.end(), bytes_.get());
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// `count` blank records with `text` written at byte `offset` of the run.
std::string blanks_with(std::size_t count, std::size_t offset, std::string_view text) {
  std::string records(count * kLength, ' ');
  records.replace(offset, text.size(), text);
  return records;
}

TEST(RecordTextFinderTest, finds_the_first_record_holding_the_text) {
  struct Case {
    const char* name;
    std::string records;
    std::string text;
    std::size_t found;
  };
  const std::string a_to_z = "abcdefghijklmnopqrstuvwxyz";
  const std::vector<Case> cases = {
      {"at a record's first byte", blanks_with(5, 2 * kLength, "Nyberg"), "nyberg", 2},
      {"ending on a record's last byte", blanks_with(5, 3 * kLength - 6, "Nyberg"), "nyberg", 2},
      {"across two records is no match", blanks_with(5, 2 * kLength - 3, "Nyberg"), "nyberg",
       kNone},
      {"across two records, then inside one",
       blanks_with(5, 2 * kLength - 3, "Nyberg").replace(4 * kLength + 10, 6, "NYBERG"), "nyberg",
       4},
      {"start on the last lane of a round", blanks_with(5, 63, "lab"), "lab", 0},
      {"start on the first lane of the next round", blanks_with(5, 64, "lab"), "lab", 0},
      {"start on a lane edge", blanks_with(5, 2 * kLength + 15, "lab"), "lab", 2},
      {"the last start of the run", blanks_with(3, 3 * kLength - 3, "lab"), "lab", 2},
      {"the run's last byte, one-byte text", blanks_with(7, 7 * kLength - 1, "Q"), "q", 6},
      {"one byte, first record", blanks_with(2, 0, "x"), "X", 0},
      {"one byte nowhere", blanks_with(9, 0, ""), "x", kNone},
      {"a whole record", blanks_with(4, 2 * kLength, std::string(kLength, 'k')),
       std::string(kLength, 'K'), 2},
      {"a whole record across two", blanks_with(4, 2 * kLength - 1, std::string(kLength, 'k')),
       std::string(kLength, 'k'), kNone},
      {"longer than a record", blanks_with(4, 0, std::string(kLength, 'k')),
       std::string(kLength + 1, 'k'), kNone},
      {"empty text is in the first record", blanks_with(3, 0, ""), "", 0},
      {"capitals in the record", blanks_with(3, 90, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), a_to_z, 1},
      {"capitals in the text", blanks_with(3, 90, a_to_z), ascii_upper(a_to_z), 1},
      {"@ is not `", blanks_with(3, 10, "x@y"), "x`y", kNone},
      {"` is not @", blanks_with(3, 10, "x`y"), "x@y", kNone},
      {"[ is not {", blanks_with(3, 10, "x[y"), "x{y", kNone},
      {"{ is not [", blanks_with(3, 10, "x{y"), "x[y", kNone},
      {"@ finds @", blanks_with(3, 170, "bo@hist."), "BO@HIST.", 2},
      {"first byte differs by 0x20 only", blanks_with(3, 10, "@bc"), "`bc", kNone},
      {"last byte differs by 0x20 only", blanks_with(3, 10, "ab["), "ab{", kNone},
      {"\x84 does not find \x8E",
       blanks_with(3, 10,
                   "\x8E"
                   "berg"),
       "\x84"
       "berg",
       kNone},
      {"\x8E finds \x8E",
       blanks_with(3, 100,
                   "\x8E"
                   "berg"),
       "\x8E"
       "BERG",
       1},
      {"\x94 finds \x94", blanks_with(3, 100, "Str\x94m"), "STR\x94M", 1},
      {"code 0 is an ordinary byte", blanks_with(3, 100, std::string("a\0b", 3)),
       std::string("A\0B", 3), 1},
      {"blanks at both ends of the text", blanks_with(3, 200, "Bo Berg"), "  bo berg  ", 2},
      {"only blanks", blanks_with(2, 0, "x"), "   ", 0},
      {"blanks reaching past the record", blanks_with(3, 2 * kLength - 2, "ab"), "ab ", kNone},
      {"no whole record", std::string(kLength - 1, 'a'), "a", kNone},
      {"an empty run", "", "a", kNone},
      {"an empty text in an empty run", "", "", kNone},
      {"a piece of a record at the end", blanks_with(1, 0, "") + "abc", "abc", kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes bytes(c.records);
    EXPECT_EQ(RecordTextFinder(c.text).first_record(bytes.view()), c.found);
    EXPECT_EQ(reference_first_record(bytes.view(), c.text), c.found) << "the case itself";
  }
}

// Every start of a long run, for a text at each offset: the text is found
// wherever it lies inside a record, and never where it crosses into the
// next.
TEST(RecordTextFinderTest, finds_a_text_at_every_offset_of_the_run) {
  constexpr std::size_t kRecords = 6;
  const std::vector<std::string> texts = {"q", "Qz", "q@z", "q    z", std::string(40, 'Q')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    for (std::size_t offset = 0; offset + text.size() <= kRecords * kLength; ++offset) {
      const ExactBytes bytes(blanks_with(kRecords, offset, text));
      const bool inside = offset % kLength + text.size() <= kLength;
      ASSERT_EQ(RecordTextFinder(fold_ascii_case(text)).first_record(bytes.view()),
                inside ? offset / kLength : kNone)
          << "offset " << offset;
    }
  }
}

// Records and texts drawn from a few bytes that letters, their capitals and
// their 0x20 neighbours share, so matches, near misses and crossings are
// common.
TEST(RecordTextFinderTest, agrees_with_the_plain_search_on_random_records) {
  const std::string alphabet = "aAbB@`[{  \x84\x8E\x94zZ";
  std::mt19937 random(20240611);
  auto pick = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  for (int round = 0; round < 4000; ++round) {
    const std::size_t records = 1 + pick(12);
    std::string bytes(records * kLength, ' ');
    const std::size_t filled = pick(bytes.size() + 1);
    for (std::size_t i = 0; i < filled; ++i)
      bytes[pick(bytes.size())] = alphabet[pick(alphabet.size())];
    std::string text;
    if (pick(2) == 0) {
      const std::size_t size = 1 + pick(6);
      for (std::size_t i = 0; i < size; ++i) text += alphabet[pick(alphabet.size())];
    } else {
      // A piece of the records themselves, sometimes across a boundary,
      // with its letters' case flipped at random.
      const std::size_t size = 1 + pick(pick(4) == 0 ? kLength : 8);
      text = bytes.substr(pick(bytes.size() - std::min(size, bytes.size()) + 1), size);
      for (char& c : text)
        if (pick(2) == 0) c = pick(2) == 0 ? to_ascii_upper(c) : to_ascii_lower(c);
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ", text \"" << text << "\"");
    const ExactBytes exact(bytes);
    ASSERT_EQ(RecordTextFinder(text).first_record(exact.view()),
              reference_first_record(exact.view(), text));
  }
}

// Places that take several bytes each, as the query's plain a and o take
// the national letters written with them: every way of writing the text
// is found, and only those.
TEST(RecordTextFinderTest, a_place_of_several_bytes_finds_each_of_them) {
  // a: a, A, \x84 (\xC3\xA4), \x8E, \x86 (\xC3\xA5), \x8F; o: o, O, \x94 (\xC3\xB6), \x99.
  const auto takes = [](char c) -> std::string {
    if (c == 'a') return "aA\x84\x8E\x86\x8F";
    if (c == 'o') return "oO\x94\x99";
    return {c, to_ascii_upper(c)};
  };
  const struct {
    const char* name;
    std::string records;
    std::string text;
    std::size_t found;
  } cases[] = {
      {"national letters where a and o are typed",
       blanks_with(4, 170,
                   "\x8F"
                   "kerstr\x94m"),
       "akerstrom", 2},
      {"a text of a and o alone: every probe takes several bytes", blanks_with(4, 250, "\x84\x99"),
       "ao", 3},
      {"the probes pass, a place between them does not", blanks_with(4, 90, "\x8Fkerstr\x9Am"),
       "akerstrom", kNone},
      {"at the last start only the one-by-one scan reaches",
       blanks_with(3, 3 * kLength - 2, "\x8EO"), "ao", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes bytes(c.records);
    const Places places = places_of(c.text, takes);
    EXPECT_EQ(RecordTextFinder(places).first_record(bytes.view()), c.found);
    const std::vector<std::size_t> reference = reference_records(bytes.view(), places);
    EXPECT_EQ(reference.empty() ? kNone : reference.front(), c.found) << "the case itself";
  }
}

// Lists where nearly every start passes the probes, so that comparing in
// full would cost the length of the text at every start: every record is
// still found, and none that does not hold the text, with texts of every
// length up to a whole record.
TEST(RecordTextFinderTest, finds_every_record_where_every_start_passes_the_probes) {
  // Every address begins the same; only the number differs.
  std::string same_start;
  for (int n = 0; n < 3000; ++n) {
    std::string record = "   kim.person" + std::to_string(n * 7 % 3000) + "@dq.kyn.example";
    record.resize(kLength, ' ');
    same_start += record;
  }
  // Records of one letter with another here and there: texts of the one
  // letter with the other at an end or in the middle.
  std::mt19937 random(20260102);
  std::string one_letter(400 * kLength, 'a');
  for (int i = 0; i < 300; ++i)
    one_letter[std::uniform_int_distribution<std::size_t>(0, one_letter.size() - 1)(random)] = 'b';
  const struct {
    const char* name;
    const std::string& records;
    std::string text;
  } cases[] = {
      {"a number near the end", same_start, "kim.person2996"},
      {"a number no record holds", same_start, "kim.person3001"},
      {"the shared start alone", same_start, "kim.person"},
      {"a typo after the shared domain", same_start, "kyn.examplex"},
      {"the other letter last", one_letter, std::string(30, 'a') + "b"},
      {"the other letter first", one_letter, "b" + std::string(30, 'a')},
      {"the other letter in the middle", one_letter,
       std::string(20, 'a') + "b" + std::string(20, 'a')},
      {"64 places", one_letter, std::string(64, 'a')},
      {"64 places, the other letter last", one_letter, std::string(63, 'a') + "b"},
      {"65 places", one_letter, std::string(65, 'a')},
      {"65 places, the other letter last", one_letter, std::string(64, 'a') + "b"},
      {"a whole record", one_letter, std::string(79, 'a') + "b"},
      {"a whole record without the other letter", one_letter, std::string(kLength, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes bytes(c.records);
    const Places places = places_of(c.text);
    const std::vector<std::size_t> reference = reference_records(bytes.view(), places);
    const RecordTextFinder finder(places);
    EXPECT_EQ(records_found(finder, bytes.view()), reference);
    EXPECT_EQ(finder.first_record(bytes.view()), reference.empty() ? kNone : reference.front());
  }
}

// Random records of two letters and random texts of them, long and short:
// the probes, the comparing and the automaton all take turns.
TEST(RecordTextFinderTest, each_record_agrees_with_the_place_by_place_search) {
  std::mt19937 random(20260103);
  auto pick = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  for (int round = 0; round < 300; ++round) {
    std::string records(static_cast<std::size_t>(1 + pick(60)) * kLength, 'a');
    const std::size_t others = pick(records.size() / 4 + 1);
    for (std::size_t i = 0; i < others; ++i) records[pick(records.size())] = 'b';
    std::string text(1 + pick(pick(4) == 0 ? kLength : 12), 'a');
    for (char& c : text)
      if (pick(6) == 0) c = 'b';
    SCOPED_TRACE(::testing::Message() << "round " << round << ", text \"" << text << "\"");
    const ExactBytes exact(records);
    const Places places = places_of(text);
    ASSERT_EQ(records_found(RecordTextFinder(places), exact.view()),
              reference_records(exact.view(), places));
  }
}

}  // namespace
}  // namespace kyn::testing
