/*
 * Builds list contents as plain strings, with records_of joining the fixed 80-byte pieces that
 * padded_record makes.
 */
#include "support/list_fixtures.h"

#include "text/cp437.h"

namespace kyn::testing {

std::vector<std::string> numbered_lines(int count, std::string_view word,
                                        const std::vector<std::pair<int, std::string>>& replaced) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(std::string(word) + " " + std::to_string(n));
  // The number must lie in 1..count, as the index is not checked: 3 replaces lines[2].
  for (const auto& [line, utf8] : replaced) lines[line - 1] = cp437::from_utf8(utf8);
  return lines;
}

std::string padded_record(std::string_view text) {
  // A 77-byte text gets 3 blanks; past 80 the unsigned subtraction would wrap to a huge count.
  return std::string(text) + std::string(80 - text.size(), ' ');
}

std::string records_of(const std::vector<std::string>& texts) {
  std::string records;
  for (const std::string& text : texts) records += padded_record(text);
  return records;
}

std::string text_list_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace kyn::testing
