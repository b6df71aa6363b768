// One person of the list as the export formats and the query give them:
// the entry line "Surname Given names, Department" and the address line
// after it. The name is the entry line's text before its first comma, the
// department the text after it, both without the blanks around them; an
// entry line without a comma is all name. The address is the word of the
// address line that holds the wanted "@" (an address line may hold more
// than one address).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kyn {

struct ListEntry {
  std::string name;        // code page 437
  std::string department;  // code page 437
  std::string address;     // code page 437
};

// The entry of the address line `address_line` whose address holds
// `pattern` ("@" + code + ".", A-Z in either case), with `entry_line` the
// line before it.
// Without a pattern, the first word that holds "@".
ListEntry list_entry(std::string_view entry_line, std::string_view address_line,
                     std::string_view pattern = "@");

// What separates the addresses of one address line.
inline constexpr std::string_view kAddressSeparators = " ,;<>\t";
constexpr bool is_address_separator(char c) {
  for (const char separator : kAddressSeparators)
    if (c == separator) return true;
  return false;
}

// Every word of the address line `address_line` that holds "@", in order.
std::vector<std::string_view> addresses_in(std::string_view address_line);

// The surname and the given names of a name as the list writes it:
// the first word, then the rest.
struct NameParts {
  std::string_view surname;
  std::string_view given;
};
NameParts name_parts(std::string_view name);

}  // namespace kyn
