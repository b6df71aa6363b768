// Words typed on the command line are text in the user's locale, as keys
// typed in the screens' dialogues are: in a UTF-8 locale they are turned
// into code page 437 the same way.
#pragma once

#include <string>
#include <vector>

namespace kyn {

std::vector<std::string> in_code_page(const std::vector<std::string>& typed);

}  // namespace kyn
