/*
 * Splits an entry line at its first comma and takes from the address line the word around the
 * wanted pattern, matched without regard to ASCII case. list_entry copies its results into
 * strings, while addresses_in and name_parts return views that are valid only as long as the
 * caller's text.
 */
#include "lists/list_entry.h"

#include <algorithm>

#include "text/ascii_case.h"
#include "text/blank_trim.h"

namespace kyn {
namespace {

// Where `pattern` first stands in `line`, A-Z in either case, as the
// extraction finds a code.
std::size_t find_ignoring_ascii_case(std::string_view line, std::string_view pattern) {
  if (pattern.size() > line.size()) return std::string_view::npos;
  for (std::size_t at = 0; at + pattern.size() <= line.size(); ++at)
    if (equal_ignoring_ascii_case(line.substr(at, pattern.size()), pattern)) return at;
  return std::string_view::npos;
}

std::string_view address_holding(std::string_view line, std::string_view pattern) {
  const std::size_t at = find_ignoring_ascii_case(line, pattern);
  // Without a match the whole trimmed line stands as the address, so the result may hold several
  // words.
  if (at == std::string_view::npos) return trim_blanks(line);
  const std::size_t before = line.find_last_of(kAddressSeparators, at);
  const std::size_t first = before == std::string_view::npos ? 0 : before + 1;
  const std::size_t end = line.find_first_of(kAddressSeparators, at);
  return line.substr(first, (end == std::string_view::npos ? line.size() : end) - first);
}

}  // namespace

ListEntry list_entry(std::string_view entry_line, std::string_view address_line,
                     std::string_view pattern) {
  ListEntry entry;
  const std::size_t comma = entry_line.find(',');
  // Without a comma, npos makes substr take the whole line.
  entry.name = trim_blanks(entry_line.substr(0, comma));
  if (comma != std::string_view::npos) entry.department = trim_blanks(entry_line.substr(comma + 1));
  entry.address = address_holding(address_line, pattern);
  return entry;
}

std::vector<std::string_view> addresses_in(std::string_view address_line) {
  std::vector<std::string_view> addresses;
  for (std::size_t at = 0; at < address_line.size();) {
    // The min turns npos into the line's length, so the last word ends there and the loop stops.
    const std::size_t end =
        std::min(address_line.find_first_of(kAddressSeparators, at), address_line.size());
    const std::string_view word = address_line.substr(at, end - at);
    if (word.find('@') != std::string_view::npos) addresses.push_back(word);
    at = end + 1;
  }
  return addresses;
}

NameParts name_parts(std::string_view name) {
  name = trim_blanks(name);
  const std::size_t blank = name.find(' ');
  if (blank == std::string_view::npos) return {name, {}};
  return {name.substr(0, blank), trim_blanks(name.substr(blank + 1))};
}

}  // namespace kyn
