// The browser's text search: finds the next record of the list holding a
// text, line by line, folding only the letters A-Z, going to the end of the
// list and once more from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/ascii_case.h"
#include "console/console.h"
#include "lists/list_file.h"

namespace kyn {

// The text of the last search, folded to lower case; none before the first
// search and after a search cleared with an empty line, whatever the list
// holds.
using SearchText = std::optional<std::string>;

enum class SearchMode { kNew, kRepeat };

class TextSearch {
 public:
  TextSearch(Console& console, ListFile& list, std::string& record_buffer, SearchText& search_text,
             std::int32_t& bottom_record, double speed);
  void run(SearchMode mode);

 private:
  std::int32_t find_text(std::string_view text) const;

  Console& console_;
  ListFile& list_;
  std::string& record_buffer_;
  SearchText& search_text_;
  std::int32_t& bottom_record_;
  double speed_;
};

}  // namespace kyn
