/*
 * Takes a list's bytes apart: the text up to a Ctrl-Z gives the encoding, the line end and the
 * lines, and from those come the heading, the people and the closing lines. Reading a path just
 * fetches the bytes and hands them on. The heading and the closing are cut out of the whole bytes
 * by offset, so both stay byte for byte, and a Ctrl-Z with what follows it ends up in the closing.
 */
#include "lists/import/todays_list.h"

#include "lists/import/list_text.h"
#include "records/regular_file_reader.h"
#include "text/blank_trim.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z: the conversion reads nothing after it

std::string line_end_of(std::string_view bytes) {
  const std::size_t stop = bytes.find_first_of("\r\n");
  if (stop == std::string_view::npos) return "\r\n";
  if (bytes[stop] == '\n') return "\n";
  // The size test keeps the look past a CR inside the text; a CR as the last byte counts as a lone
  // CR.
  return stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

TodaysList todays_list_of(std::string bytes) {
  TodaysList list;
  list.present = true;
  list.bytes = std::move(bytes);
  const std::string_view all = list.bytes;
  const std::string_view text = all.substr(0, all.find(kEndOfText));
  Utf8Check check;
  check.take(text);
  list.utf8 = check.is_utf8();
  list.line_end = line_end_of(text);
  const auto utf8_of = [&](std::string_view line) {
    std::string_view shown = trim_blanks(line);
    return list.utf8 ? std::string(shown) : cp437::to_utf8(shown);
  };

  const std::vector<RawLine> lines = lines_of(text);
  if (lines.size() < static_cast<std::size_t>(kHeadingLines)) {
    list.no_heading = "it has fewer than 23 lines";
  } else {
    bool addresses = false;
    for (int n = 0; n < kHeadingLines; ++n)
      addresses =
          addresses || lines[static_cast<std::size_t>(n)].text.find('@') != std::string_view::npos;
    if (addresses)
      list.no_heading = "its lines 1-23 hold addresses";
    else
      list.heading = std::string(all.substr(0, lines[kHeadingLines - 1].end));
  }
  std::size_t closing_from = list.heading ? list.heading->size() : 0;
  for (std::size_t n = kHeadingLines; n < lines.size(); ++n) {
    if (lines[n].text.find('@') == std::string_view::npos) continue;
    closing_from = lines[n].end;
    ListPerson person;
    person.address = utf8_of(lines[n].text);
    const std::string_view before = lines[n - 1].text;
    const std::size_t comma = before.find(',');
    // Of two address lines in a row the second gets no name or department; otherwise the first
    // address would become its name.
    if (lines[n - 1].text.find('@') == std::string_view::npos) {
      person.name = utf8_of(before.substr(0, comma));
      if (comma != std::string_view::npos) person.department = utf8_of(before.substr(comma + 1));
    }
    list.people.push_back(std::move(person));
  }
  // A text with neither a heading nor an address keeps nothing of itself.
  if (list.heading || !list.people.empty()) list.closing = std::string(all.substr(closing_from));
  return list;
}

TodaysList read_todays_list(const std::filesystem::path& path) {
  std::optional<std::string> bytes = RegularFileReader::whole_file_if_there(path);
  if (!bytes) return {};
  return todays_list_of(std::move(*bytes));
}

}  // namespace kyn
