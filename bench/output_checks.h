// Whether the program and its peer came to the same answer, read from the
// files each wrote. Each check returns what differs, or nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kyn::bench {

using Difference = std::optional<std::string>;

// The two files hold the same bytes.
Difference same_bytes(const std::filesystem::path& ours, const std::filesystem::path& theirs);

// The census file KYN-DEPT.@ counts the same addresses for each code as
// the lines "  N @code." of the pipeline's output.
Difference same_census(const std::filesystem::path& census_file,
                       const std::filesystem::path& pipeline_output);

// The line number grep -n printed first, 0 for none.
int first_numbered_line(const std::filesystem::path& grep_output);

}  // namespace kyn::bench
