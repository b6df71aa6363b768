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
//     was first on.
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
};

// Checks the text list at `text_path` against `departments`, giving each
// finding to `findings` in the order of their lines; returns how many there
// were. Memory grows only with the addresses, which it must remember to
// find one again. Throws std::system_error naming the file when it cannot
// be read.
std::int64_t check_text_list(const std::filesystem::path& text_path,
                             const DepartmentTable& departments, ListFindings& findings);

}  // namespace kyn
