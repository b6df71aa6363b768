// A list of a million lines is answered while a mail program waits for it.
// The list's mapping is cut into parts that a few threads look through at
// once, each text found many bytes at a time by the search's own finder;
// only an address line whose two lines between them hold every text is
// then taken apart and judged exactly.
#include "lists/list_query.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "lists/list_conversion.h"
#include "records/file_error.h"
#include "records/parallel_find.h"
#include "records/record_file.h"
#include "records/record_map.h"
#include "records/record_scan.h"
#include "records/record_text_finder.h"

namespace kyn {
namespace {

// A text with more national letters than this is looked for by the longest
// piece of it that holds none; the exact judgement that follows folds them.
constexpr std::size_t kMostFoldedNationalLetters = 6;

// The national letters that have a case, small and capital.
constexpr std::array<std::pair<char, char>, 3> kNationalPairs = {{
    {'\x86', '\x8F'},  // å Å
    {'\x84', '\x8E'},  // ä Ä
    {'\x94', '\x99'},  // ö Ö
}};

char folded_letter(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  for (const auto& [small, capital] : kNationalPairs)
    if (c == capital) return small;
  return c;
}

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = folded_letter(c);
  return out;
}

char capital_of(char small) {
  for (const auto& [s, capital] : kNationalPairs)
    if (s == small) return capital;
  return small;
}

// The longest piece of `folded_text` without a national letter that has a
// case; empty when every letter is one, and an empty text is in every record.
std::string_view piece_without_national_letters(std::string_view folded_text) {
  std::string_view longest;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= folded_text.size(); ++i) {
    if (i < folded_text.size() && capital_of(folded_text[i]) == folded_text[i]) continue;
    if (i - start > longest.size()) longest = folded_text.substr(start, i - start);
    start = i + 1;
  }
  return longest;
}

// The finder folds A-Z only, so a text with national letters is looked
// for in each way of writing them.
std::vector<RecordTextFinder> finders_of(const std::string& folded_text) {
  std::vector<std::size_t> national;
  for (std::size_t i = 0; i < folded_text.size(); ++i)
    if (capital_of(folded_text[i]) != folded_text[i]) national.push_back(i);
  if (national.size() > kMostFoldedNationalLetters)
    return {RecordTextFinder(piece_without_national_letters(folded_text))};
  std::vector<RecordTextFinder> finders;
  for (std::size_t way = 0; way < (std::size_t{1} << national.size()); ++way) {
    std::string text = folded_text;
    for (std::size_t bit = 0; bit < national.size(); ++bit)
      if ((way >> bit) & 1) text[national[bit]] = capital_of(text[national[bit]]);
    finders.emplace_back(text);
  }
  return finders;
}

bool holds(std::string_view text, std::string_view wanted) {
  return folded(text).find(wanted) != std::string::npos;
}

// The exact judgement of one address line and the entry line before it.
class Judge {
 public:
  explicit Judge(std::vector<std::string> wanted) : wanted_(std::move(wanted)) {}

  bool take(std::string_view entry_line, std::string_view address_line,
            std::vector<ListEntry>& entries) const {
    if (address_line.find('@') == std::string_view::npos) return false;
    ListEntry entry = list_entry(record_text(entry_line), record_text(address_line));
    const bool every = std::all_of(wanted_.begin(), wanted_.end(), [&](const std::string& w) {
      return holds(entry.name, w) || holds(entry.department, w) || holds(entry.address, w);
    });
    if (every) entries.push_back(std::move(entry));
    return every;
  }

 private:
  std::vector<std::string> wanted_;
};

struct Marked {
  std::size_t index;    // of the record, from 0
  std::uint64_t texts;  // bit i: the record holds text i
};

// Which records of `records` hold which texts, in order.
std::vector<Marked> marked_records(std::string_view records,
                                   const std::vector<std::vector<RecordTextFinder>>& finders) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  const std::size_t count = records.size() / kLength;
  std::vector<std::vector<Marked>> parts((count + kRecordsPerPart - 1) / kRecordsPerPart);
  visit_parts_in_parallel(records, [&](std::size_t part, std::string_view part_records) {
    std::vector<std::uint64_t> texts(part_records.size() / kLength, 0);
    for (std::size_t i = 0; i < finders.size(); ++i) {
      for (const RecordTextFinder& finder : finders[i]) {
        for (std::size_t at = 0; at < texts.size();) {
          const std::size_t found = finder.first_record(part_records.substr(at * kLength));
          if (found == RecordTextFinder::npos) break;
          texts[at + found] |= std::uint64_t{1} << i;
          at += found + 1;
        }
      }
    }
    for (std::size_t k = 0; k < texts.size(); ++k)
      if (texts[k] != 0) parts[part].push_back({part * kRecordsPerPart + k, texts[k]});
  });
  std::vector<Marked> all;
  for (const std::vector<Marked>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace

std::vector<ListEntry> query_list(const std::vector<std::string>& texts,
                                  const std::filesystem::path& list_file) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  if (texts.size() > kMostQueryTexts)
    throw std::invalid_argument("more texts than the query takes");
  std::vector<std::string> wanted;
  std::vector<std::vector<RecordTextFinder>> finders;
  for (const std::string& text : texts) {
    wanted.push_back(folded(text));
    finders.push_back(finders_of(wanted.back()));
  }
  const std::uint64_t all =
      texts.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << texts.size()) - 1;
  const Judge judge(wanted);
  std::vector<ListEntry> entries;

  ListFile list;
  list.open(list_file);
  const RecordMap map(list);
  if (!map.mapped()) {
    RecordScan(list).for_each_with_previous(
        1, [&](std::int32_t, std::string_view record, std::string_view previous) {
          judge.take(previous, record, entries);
        });
    return entries;
  }
  const std::string_view records = map.records(1, map.record_count());
  const std::vector<Marked> marked = marked_records(records, finders);
  if (map.lost_bytes()) throw_file_error(EIO, "cannot read (cut short while read)", list.path());
  // An entry is an address line a and the line a - 1 before it; a marked
  // record k can complete the entries that end at k and at k + 1.
  std::size_t last_judged = SIZE_MAX;
  for (std::size_t m = 0; m < marked.size(); ++m) {
    for (const std::size_t address : {marked[m].index, marked[m].index + 1}) {
      if (address >= records.size() / kLength) continue;
      if (last_judged != SIZE_MAX && address <= last_judged) continue;
      // The texts of the two lines, from the marked records around them.
      std::uint64_t held = 0;
      for (std::size_t n = m > 0 ? m - 1 : 0; n < marked.size() && marked[n].index <= address; ++n)
        if (marked[n].index + 1 >= address) held |= marked[n].texts;
      if ((held & all) != all) continue;
      last_judged = address;
      // Record 1 has no line before it.
      judge.take(
          address == 0 ? std::string_view() : records.substr((address - 1) * kLength, kLength),
          records.substr(address * kLength, kLength), entries);
    }
  }
  return entries;
}

}  // namespace kyn
