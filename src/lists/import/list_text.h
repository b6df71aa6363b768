// The text of an imported list: its heading, an entry line and an
// address line for each person, its closing lines, in the list's own
// encoding and line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/import/list_person.h"
#include "lists/settings.h"

namespace kyn {

// A line of a text and the offset just past its line end.
struct RawLine {
  std::string_view text;
  std::size_t end = 0;
};

// The lines of `bytes`, ended by CR LF, LF or CR as the conversion reads
// them; a last line without a line end is one too.
std::vector<RawLine> lines_of(std::string_view bytes);

// The 23 lines of a heading for a list that has none, in UTF-8, from the
// settings' institution and contact. None holds an "@" or begins with a
// letter the browser's letter jump would land on.
std::vector<std::string> heading_from_settings(const Settings& settings);

struct ListLayout {
  bool utf8 = false;  // else code page 437
  std::string line_end = "\r\n";
  std::string heading;  // its bytes, line ends and all
  std::string closing;  // likewise
};

// The text; blank lines go before the closing lines where the list would
// otherwise be too short for the screens (62 lines or fewer).
std::string list_text(const ListLayout& layout, const std::vector<ListPerson>& people);

// `utf8` lines in the list's encoding, each followed by `line_end`.
std::string encoded_lines(const std::vector<std::string>& utf8, const ListLayout& layout);

}  // namespace kyn
