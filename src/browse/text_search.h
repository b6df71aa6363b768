// The browser's text search: finds the next record of the list holding a
// text, line by line, folding only the letters A-Z, going to the end of the
// list and once more from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "records/record_file.h"
#include "text/ascii_case.h"

namespace kyn {

// The text of the last search, folded to lower case; none before the first
// search and after a search cleared with an empty line, whatever the list
// holds.
using SearchText = std::optional<std::string>;

enum class SearchMode { kNew, kRepeat };

// What a search starts from and what it leaves: the search text and the
// record on the bottom row (row 23). The browser keeps it between searches.
struct SearchState {
  SearchText text;
  std::int32_t bottom_record = 0;
};

class TextSearch {
 public:
  TextSearch(Console& console, RecordFile& list, double speed);
  // A new search asks for its text (an empty line clears it and searches
  // nothing); a repeated one looks for the text it is given again. The
  // bottom record becomes the match, or stays where it was.
  SearchState run(SearchMode mode, SearchState state);

 private:
  std::int32_t find_text(std::string_view text, std::int32_t bottom_record) const;

  Console& console_;
  RecordFile& list_;
  double speed_;
};

}  // namespace kyn
