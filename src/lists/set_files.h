// The files the program puts in place as sets: the extraction's three, the
// census's two, and the list's two that an import writes together. A set's
// journal, whoever left it, may rename nothing else (records/file_set.h);
// each of those files' own headers checks that its names stand here.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace kyn {

inline constexpr std::array<std::string_view, 7> kSetFileNames = {
    "KYN-DEPT.CC",  "KYN-DEPT.LST", "KYN-DEPT.RND", "KYN-DEPT.@",
    "KYN-DEPT.ALL", "E-MAIL.KYN",   "KYN-LIST.RND"};

constexpr bool is_set_file_name(std::string_view name) {
  return std::find(kSetFileNames.begin(), kSetFileNames.end(), name) != kSetFileNames.end();
}

inline std::span<const std::string_view> set_file_names() {
  return kSetFileNames;
}

}  // namespace kyn
