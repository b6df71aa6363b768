// What is wrong in the text list "E-MAIL.KYN", found before it is converted:
// the lines read exactly as the conversion reads them, and judged as the
// census and the extraction will take their records. Lines 1-23 are the
// list's heading, which the census never counts; the entries begin on
// line 24. Each finding names its line:
//   - an address (a line holding "@") in the heading;
//   - a line longer than 80 characters, which the conversion cuts;
//   - in a list read as UTF-8, characters code page 437 lacks, which
//     become "?";
//   - an address holding a blank, or no "." after its "@" (so no
//     department code);
//   - an address whose department code the department table does not know;
//   - an address whose line before holds no comma, so gives it no
//     department name (the census leaves out the first address of a
//     department it cannot name);
//   - an entry line (a comma, no "@") without an address line after it;
//   - the same address again (letter case A-Z aside), naming the line it
//     was first on;
//   - a tab or another control character, which the screens show as a
//     sign and the files pass on;
//   - a Ctrl-Z with text after it, which the conversion leaves out.
// Findings about the list as a whole come besides: an encoding the
// conversion does not read (a UTF-16 list gets that finding alone), and a
// list too short for the screens and commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "lists/department_table.h"

namespace kyn {

class ListFindings {
 public:
  virtual ~ListFindings() = default;
  // One finding: its line (from 1) and what is wrong, in UTF-8.
  virtual void found(std::int32_t line, std::string_view message) = 0;
  // A finding about the whole list, in UTF-8.
  virtual void found_in_list(std::string_view message) = 0;
};

// Checks the text list at `text_path` against `departments` (when null,
// as when the settings file cannot be used, the codes are not judged),
// giving each finding to `findings`: an encoding first, then those of the
// lines in the order of their lines, then the list's length; returns how
// many there were. Memory grows only with the addresses, which it must
// remember to find one again. Throws std::system_error naming the file
// when it cannot be read.
std::int64_t check_text_list(const std::filesystem::path& text_path,
                             const DepartmentTable* departments, ListFindings& findings);

inline std::int64_t check_text_list(const std::filesystem::path& text_path,
                                    const DepartmentTable& departments, ListFindings& findings) {
  return check_text_list(text_path, &departments, findings);
}

}  // namespace kyn
