/*
 * Reads a list's text twice to gather what the searches and extractions need. The first pass
 * counts the lines, tallies addresses by department code and keeps the last address line; the
 * tally then yields the three departments. The second pass looks for that last address, which is
 * known only once the first pass has ended. An unreadable list, or one without addresses, throws.
 */
#include "list_facts.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "text/ascii_case.h"

namespace kyn::bench {
namespace {

constexpr std::int32_t kFirstPageLines = 23;
// No generated line holds "#".
constexpr const char* kNowhere = "NOWHERE#TO#BE#FOUND";

struct CodeLines {
  std::int32_t addresses = 0;
  std::int32_t first = 0;   // the first two lines after the first page
  std::int32_t second = 0;  // that hold the code's address
};

// Calls `each(n, line)` for every line of the text list, without its line end.
template <typename Each>
void for_each_line(const BenchList& list, Each&& each) {
  std::ifstream text(list.text(), std::ios::binary);
  if (!text) throw std::runtime_error("cannot read " + list.text().string());
  std::string line;
  for (std::int32_t n = 1; std::getline(text, line); ++n) {
    // getline drops only the "\n"; a "\r" left here would become part of the last address and of
    // the text searched for.
    if (line.ends_with('\r')) line.pop_back();
    each(n, line);
  }
}

// The department code of an address line: the text between "@" and ".".
std::string code_of(const std::string& line) {
  const std::size_t at = line.find('@');
  if (at == std::string::npos) return {};
  const std::size_t dot = line.find('.', at);
  return dot == std::string::npos ? std::string{} : line.substr(at + 1, dot - at - 1);
}

void note_code_line(CodeLines& lines, std::int32_t n) {
  ++lines.addresses;
  if (n <= kFirstPageLines) return;
  if (lines.first == 0) {
    lines.first = n;
  } else if (lines.second == 0) {
    lines.second = n;
  }
}

// Largest, middle and smallest by the number of addresses; among equals
// the first code in alphabetical order.
void choose_departments(const std::map<std::string, CodeLines>& codes, ListFacts& facts) {
  std::vector<DepartmentCode> by_size;
  for (const auto& [code, lines] : codes) by_size.push_back({code, lines.addresses});
  if (by_size.empty()) throw std::runtime_error("the list holds no address");
  // The map hands over the codes in alphabetical order, and a stable sort keeps that order among
  // equal counts.
  std::stable_sort(by_size.begin(), by_size.end(),
                   [](const auto& a, const auto& b) { return a.addresses > b.addresses; });
  facts.largest = by_size.front();
  // With 8 codes this is index 4, the fifth largest.
  facts.middle = by_size[by_size.size() / 2];
  facts.smallest = by_size.back();
  const CodeLines& middle = codes.at(facts.middle.code);
  facts.repeated_text = "@" + facts.middle.code + ".";
  facts.repeated_first = middle.first;
  facts.repeated_second = middle.second;
}

}  // namespace

ListFacts facts_of(const BenchList& list) {
  ListFacts facts;
  std::map<std::string, CodeLines> codes;
  std::string last_address_line;
  for_each_line(list, [&](std::int32_t n, const std::string& line) {
    facts.line_count = n;
    const std::string code = code_of(line);
    if (code.empty()) return;
    note_code_line(codes[code], n);
    last_address_line = line;
  });
  choose_departments(codes, facts);

  // An address line holds at least its "@", so a character other than a blank is always found.
  const std::string address = last_address_line.substr(last_address_line.find_first_not_of(' '));
  facts.last_address_in_capitals = ascii_upper(address);
  const std::string folded_address = fold_ascii_case(address);
  const std::string folded_nowhere = fold_ascii_case(kNowhere);
  bool nowhere_occurs = false;
  for_each_line(list, [&](std::int32_t n, const std::string& line) {
    const std::string folded = fold_ascii_case(line);
    if (folded.find(folded_nowhere) != std::string::npos) nowhere_occurs = true;
    if (n > kFirstPageLines && facts.last_address_found_at == 0 &&
        folded.find(folded_address) != std::string::npos)
      facts.last_address_found_at = n;
  });
  if (nowhere_occurs) throw std::runtime_error("the list holds the text meant to be nowhere");
  facts.text_found_nowhere = kNowhere;
  return facts;
}

}  // namespace kyn::bench
