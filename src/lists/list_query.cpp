// A list of a million lines is answered while a mail program waits for it.
// The list's mapping is cut into parts that a few threads look through at
// once, each text found many bytes at a time by the search's own finder,
// given for each letter typed the bytes it stands for; only an address line
// whose two lines between them hold every text is then taken apart and
// judged field by field.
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

bool letter_matches(char typed, char folded_text_letter) {
  return stands_for(typed).find(folded_text_letter) != std::string_view::npos;
}

// The finder of a folded text: at each place, every byte whose folded
// form the letter typed there stands for.
RecordTextFinder finder_of(std::string_view folded_text) {
  std::vector<RecordTextFinder::Place> places(folded_text.size());
  for (std::size_t i = 0; i < folded_text.size(); ++i) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (letter_matches(folded_text[i], folded_letter(static_cast<char>(byte))))
        places[i].set(byte);
    }
  }
  return RecordTextFinder(places);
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

// Which records of `records` (of `map`) hold which texts, in order.
std::vector<Marked> marked_records(const RecordMap& map, std::string_view records,
                                   const std::vector<RecordTextFinder>& finders) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  const std::size_t count = records.size() / kLength;
  std::vector<std::vector<Marked>> parts((count + kRecordsPerPart - 1) / kRecordsPerPart);
  visit_parts_in_parallel(records, [&](std::size_t part, std::string_view part_records) {
    std::vector<std::uint64_t> texts(part_records.size() / kLength, 0);
    for (std::size_t i = 0; i < finders.size(); ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      finders[i].each_record(part_records, [&](std::size_t record) { texts[record] |= bit; });
    }
    map.let_go_of(part_records);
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
  std::vector<RecordTextFinder> finders;
  for (const std::string& text : texts) {
    wanted.push_back(folded(text));
    finders.push_back(finder_of(wanted.back()));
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
  const std::vector<Marked> marked = marked_records(map, records, finders);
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
