// Any bytes as the settings file: the parser never fails in any other way
// than a SettingsFault naming the file, a line and a column, and whatever
// it takes keeps the rules of the table and the screens: every code one
// the dialogue can type and match, every "code = name" row and contact line
// within 80 columns, a list directory one line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lists/department_code.h"
#include "lists/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const kyn::Settings settings = kyn::parse_settings(text, "kyn-list.toml");
    for (const kyn::Department& row : settings.departments.rows()) {
      // A character the code page lacks becomes "?", which the rule allows.
      if (kyn::table_code_fault(row.code) != kyn::CodeFault::kNone) std::abort();
      if (row.code.size() + 3 + row.name.size() > 80) std::abort();
    }
    for (const std::string_view line : kyn::contact_lines(settings.contact))
      if (line.size() > 80) std::abort();
    // A list directory given is one line of a name the file system takes.
    if (settings.list_directory.native().find_first_of(std::string("\r\n\0", 3)) !=
        std::string::npos)
      std::abort();
  } catch (const kyn::SettingsFault& fault) {
    if (!std::string_view(fault.what()).starts_with("kyn-list.toml:")) std::abort();
  }
  return 0;
}
