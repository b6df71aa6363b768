// Big employee lists for benchmarks: record files shaped like
// "KYN-LIST.RND", one staff member's name and e-mail address a record, the
// same list for the same count on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kyn::bench {

// A fixed mix of the bits of n, so that the lines made from neighbouring
// numbers differ.
std::uint64_t mixed(std::uint64_t n);

// List line n (n >= 1): a name, then an address such as
// "anna.lindstrom@hist.kyn.example", whose department code is "hist".
// Names hold national letters of code page 437 (ä, å, ö, Ä, Å, Ö); no line
// holds the character "#".
std::string list_line(std::int32_t n);

// Writes lines 1..record_count as 80-byte records to `path`, replacing
// whatever file was there.
void make_list_file(const std::filesystem::path& path, std::int32_t record_count);

}  // namespace kyn::bench
