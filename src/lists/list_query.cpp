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

// A text is looked for by the longest piece of it in which every letter
// stands for itself alone, where that piece is this long or longer...
constexpr std::size_t kShortestPiece = 3;
// ... and otherwise in each way of writing it, where there are no more than
// this many; failing both, by the piece. The exact judgement follows.
constexpr std::size_t kMostWays = 64;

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

// What a folded letter typed stands for, folded: a and o typed without
// their marks stand for the national letters too (one types "asa" for
// Åsa), while å, ä and ö typed stand for themselves.
std::string_view stands_for(const char& typed) {
  if (typed == 'a') return "a\x86\x84";
  if (typed == 'o') return "o\x94";
  return {&typed, 1};
}

// The bytes a folded letter typed may be in the records, where the finder
// folds A-Z alone.
std::string ways_of_writing(char typed) {
  std::string ways;
  for (const char letter : stands_for(typed)) {
    ways += letter;
    for (const auto& [small, capital] : kNationalPairs)
      if (letter == small) ways += capital;
  }
  return ways;
}

bool letter_matches(char typed, char folded_text_letter) {
  return stands_for(typed).find(folded_text_letter) != std::string_view::npos;
}

// The longest piece of `folded_text` whose letters stand for themselves
// alone; empty when there is none, and an empty text is in every record.
std::string_view piece_of_single_letters(std::string_view folded_text) {
  std::string_view longest;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= folded_text.size(); ++i) {
    if (i < folded_text.size() && ways_of_writing(folded_text[i]).size() == 1) continue;
    if (i - start > longest.size()) longest = folded_text.substr(start, i - start);
    start = i + 1;
  }
  return longest;
}

std::vector<RecordTextFinder> finders_of(const std::string& folded_text) {
  const std::string_view piece = piece_of_single_letters(folded_text);
  if (piece.size() == folded_text.size() || piece.size() >= kShortestPiece)
    return {RecordTextFinder(piece)};
  std::size_t ways = 1;
  for (const char c : folded_text) {
    ways *= ways_of_writing(c).size();
    if (ways > kMostWays) return {RecordTextFinder(piece)};
  }
  std::vector<RecordTextFinder> finders;
  for (std::size_t way = 0; way < ways; ++way) {
    std::string text = folded_text;
    std::size_t rest = way;
    for (char& c : text) {
      const std::string options = ways_of_writing(c);
      c = options[rest % options.size()];
      rest /= options.size();
    }
    finders.emplace_back(text);
  }
  return finders;
}

bool holds(std::string_view text, std::string_view wanted) {
  const std::string folded_text = folded(text);
  return std::search(folded_text.begin(), folded_text.end(), wanted.begin(), wanted.end(),
                     [](char t, char w) { return letter_matches(w, t); }) != folded_text.end();
}

// The exact judgement of one address line and the entry line before it:
// each of its addresses is an entry of its own, found where every text is
// in its name, its department or that address.
class Judge {
 public:
  explicit Judge(std::vector<std::string> wanted) : wanted_(std::move(wanted)) {}

  void take(std::string_view entry_line, std::string_view address_line,
            std::vector<ListEntry>& entries) const {
    const std::string_view line = record_text(address_line);
    if (line.find('@') == std::string_view::npos) return;
    const ListEntry person = list_entry(record_text(entry_line), line);
    std::vector<bool> in_person;
    for (const std::string& w : wanted_)
      in_person.push_back(holds(person.name, w) || holds(person.department, w));
    for (const std::string_view address : addresses_in(line)) {
      bool every = true;
      for (std::size_t i = 0; i < wanted_.size() && every; ++i)
        every = in_person[i] || holds(address, wanted_[i]);
      if (every) entries.push_back({person.name, person.department, std::string(address)});
    }
  }

 private:
  std::vector<std::string> wanted_;
};

struct Marked {
  std::size_t index;    // of the record, from 0
  std::uint64_t texts;  // bit i: the record holds text i
};
static_assert(kMostQueryTexts <= 64, "a bit of Marked::texts for each text");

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
  // No text: every entry, as a mail program asks with an empty line.
  if (!map.mapped() || texts.empty()) {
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
