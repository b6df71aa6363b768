// Today's E-MAIL.KYN as the import takes it over: the keeper's heading
// (its lines 1-23, byte for byte) and closing lines (those after its last
// address), how it is saved (UTF-8 or code page 437, its line ends), and
// the people in it, to tell what an import changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lists/import/list_person.h"

namespace kyn {

inline constexpr int kHeadingLines = 23;

struct TodaysList {
  bool present = false;
  std::string bytes;  // the whole file
  bool utf8 = false;  // saved in UTF-8, as the conversion reads it
  std::string line_end = "\r\n";
  // Lines 1-23 with their line ends; none when the list has fewer lines,
  // or addresses among them (it is no heading, then), `no_heading` saying
  // which.
  std::optional<std::string> heading;
  std::string no_heading;
  std::string closing;  // every byte after the last address line
  // Name, department and address of each address line from line 24 on
  // and the entry line before it, in UTF-8.
  std::vector<ListPerson> people;
};

// The list at `path`; one that is not there is not present. Throws
// std::system_error naming the file when it cannot be read.
TodaysList read_todays_list(const std::filesystem::path& path);

// The same of the bytes of a list.
TodaysList todays_list_of(std::string bytes);

}  // namespace kyn
