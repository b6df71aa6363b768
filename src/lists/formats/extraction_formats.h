// The shapes in which `--extract --format` prints its hits, by name.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/formats/format_writer.h"

namespace kyn {

inline constexpr std::array<std::string_view, 6> kExtractionFormats = {"cc",    "lines", "csv",
                                                                       "vcard", "ldif",  "mutt"};

// A writer of `format` (one of kExtractionFormats) onto `out`, for an
// extraction of `codes` (code page 437).
std::unique_ptr<FormatWriter> make_format_writer(std::string_view format, std::FILE* out,
                                                 const std::vector<std::string>& codes,
                                                 const FormatSettings& settings);

}  // namespace kyn
