// The text finder against the plain way of searching: fold a copy of each
// record and look for the folded text in it. Cases sit where the bulk scan
// is most likely to slip: the edges of records, of the 16-byte lanes and
// 64-byte rounds, the last starts that only the one-by-one scan reaches,
// and bytes that differ from a letter by 0x20 only.
#include "records/record_text_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(RecordTextFinderTest, FindsTheFirstRecordHoldingTheText) {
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
TEST(RecordTextFinderTest, FindsATextAtEveryOffsetOfTheRun) {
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
TEST(RecordTextFinderTest, AgreesWithThePlainSearchOnRandomRecords) {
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

}  // namespace
}  // namespace kyn::testing
