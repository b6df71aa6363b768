// Words typed on the command line are text in the user's locale, as keys
// typed in the screens' dialogues are: in a UTF-8 locale, and where they
// are UTF-8 in the C or POSIX locale, they are turned into code page 437
// the same way; other bytes are taken as code page 437's.
#pragma once

#include <string>
#include <vector>

namespace kyn {

std::vector<std::string> in_code_page(const std::vector<std::string>& typed);

// Whether a word typed holds a character code page 437 lacks, which
// in_code_page writes as "?" and no list can hold: a text holding one
// finds nothing.
bool lacks_code_page(const std::string& typed);

}  // namespace kyn
