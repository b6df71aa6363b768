// The parts of the README and of the manual made from the program's
// tables: the commands (commands/NAME.cpp) and the extraction's formats
// (lists/formats/extraction_formats.cpp), each written from its row's own
// words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyn::docs {

enum class Markup {
  kMarkdown,  // README.md
  kRoff,      // docs/kyn-list.1.in, man(7)
};

// The regions a file in `markup` must have, by name.
std::vector<std::string_view> region_names(Markup markup);

// The text of region `name` in `markup`, whole lines; none, with what is
// wrong added to `faults`, when there is no such region or a row lacks
// its words for it.
std::optional<std::string> region_text(std::string_view name, Markup markup,
                                       std::vector<std::string>& faults);

}  // namespace kyn::docs
