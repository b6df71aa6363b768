// The shapes in which `--extract --format` prints its hits: one row each,
// from which the command line's names, the list --help gives and the
// writer of each come. A new format is a writer in a file of its own and
// one row of the table in extraction_formats.cpp.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lists/format_row.h"
#include "lists/formats/format_writer.h"

namespace kyn {

// A writer onto `out` for an extraction of `codes` (code page 437).
using MakeFormatWriter = std::unique_ptr<FormatWriter> (*)(std::FILE* out,
                                                           const std::vector<std::string>& codes,
                                                           const FormatSettings& settings);
using ExtractionFormat = FormatRow<MakeFormatWriter>;

// Every format, in the order --help lists them; the first is --print's.
std::span<const ExtractionFormat> extraction_formats();
// Their names, in that order.
std::span<const std::string_view> extraction_format_names();

// A writer of `format` (one of the names) onto `out`, for an extraction of
// `codes` (code page 437).
std::unique_ptr<FormatWriter> make_format_writer(std::string_view format, std::FILE* out,
                                                 const std::vector<std::string>& codes,
                                                 const FormatSettings& settings);

}  // namespace kyn
