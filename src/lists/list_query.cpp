// A list of a million lines is answered while a mail program waits for it:
// each record is folded and looked through for the texts on a few threads
// at once, over the list's mapping, and only the address lines whose entry
// holds every text between its two lines are taken apart.
#include "lists/list_query.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "lists/list_file.h"
#include "records/record_file.h"
#include "records/record_scan.h"

namespace kyn {
namespace {

constexpr std::size_t kMostTexts = 63;
constexpr std::uint64_t kAddressLine = std::uint64_t{1} << 63;

constexpr char kSmallARing = '\x86', kCapitalARing = '\x8F';
constexpr char kSmallAUmlaut = '\x84', kCapitalAUmlaut = '\x8E';
constexpr char kSmallOUmlaut = '\x94', kCapitalOUmlaut = '\x99';

constexpr std::array<char, 256> make_folding() {
  std::array<char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<char>(byte);
  for (char c = 'A'; c <= 'Z'; ++c)
    table[static_cast<unsigned char>(c)] = static_cast<char>(c - 'A' + 'a');
  table[static_cast<unsigned char>(kCapitalARing)] = kSmallARing;
  table[static_cast<unsigned char>(kCapitalAUmlaut)] = kSmallAUmlaut;
  table[static_cast<unsigned char>(kCapitalOUmlaut)] = kSmallOUmlaut;
  return table;
}
constexpr std::array<char, 256> kFolding = make_folding();

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = kFolding[static_cast<unsigned char>(c)];
  return out;
}

bool holds(std::string_view text, std::string_view wanted) {
  return folded(text).find(wanted) != std::string::npos;
}

}  // namespace

std::vector<ListEntry> query_list(const std::vector<std::string>& texts) {
  if (texts.size() > kMostTexts) throw std::invalid_argument("more texts than the query takes");
  std::vector<std::string> wanted;
  for (const std::string& text : texts) wanted.push_back(folded(text));
  const std::uint64_t all = (std::uint64_t{1} << wanted.size()) - 1;

  ListFile list;
  list.open();
  std::vector<ListEntry> entries;
  std::int32_t last_marked = 0;
  std::uint64_t last_marks = 0;
  RecordScan(list).for_each_marked_with_previous(
      [&wanted](std::string_view record) -> std::uint64_t {
        std::array<char, RecordFile::kRecordLength> text;
        std::uint64_t marks = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
          text[i] = kFolding[static_cast<unsigned char>(record[i])];
          if (record[i] == '@') marks = kAddressLine;
        }
        const std::string_view view(text.data(), record.size());
        for (std::size_t i = 0; i < wanted.size(); ++i)
          if (view.find(wanted[i]) != std::string_view::npos) marks |= std::uint64_t{1} << i;
        return marks;
      },
      [&](std::int32_t n, std::string_view record, std::string_view previous, std::uint64_t marks) {
        const std::uint64_t before = last_marked == n - 1 ? last_marks : 0;
        last_marked = n;
        last_marks = marks;
        if ((marks & kAddressLine) == 0 || ((marks | before) & all) != all) return;
        ListEntry entry = list_entry(record_text(previous), record_text(record));
        const bool every = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
          return holds(entry.name, w) || holds(entry.department, w) || holds(entry.address, w);
        });
        if (every) entries.push_back(std::move(entry));
      });
  return entries;
}

}  // namespace kyn
