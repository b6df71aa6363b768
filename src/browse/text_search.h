// The browser's text search: finds the next record of the list holding a
// text, line by line, folding only the letters A-Z, going to the end of the
// list and once more from the top.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ascii_case.h"
#include "core/console.h"
#include "core/list_file.h"

namespace kyn {

// Stands for "no search text": list lines do not hold it.
inline constexpr std::string_view kNoSearchText = "@#$";

enum class SearchMode { kNew, kRepeat };

class TextSearch {
 public:
  TextSearch(Console& console, ListFile& list, std::string& record_buffer, std::string& search_text,
             std::int32_t& bottom_record, double speed);
  void run(SearchMode mode);

 private:
  Console& console_;
  ListFile& list_;
  std::string& record_buffer_;
  std::string& search_text_;
  std::int32_t& bottom_record_;
  double speed_;
};

}  // namespace kyn
