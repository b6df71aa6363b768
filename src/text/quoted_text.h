// Text in double quotes with a backslash before each quote and backslash
// in it: a quoted string of RFC 5322, as mail programs read a local part
// or a name, and, with the control characters (C0 and DEL) written as
// "\uXXXX" too, a basic string of TOML, as the settings file holds one.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

enum class ControlCharacters {
  kAsTheyAre,
  kEscaped,  // as "\u0007"
};

std::string backslash_quoted(std::string_view text,
                             ControlCharacters controls = ControlCharacters::kAsTheyAre);

}  // namespace kyn
