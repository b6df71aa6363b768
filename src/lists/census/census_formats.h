// The shapes in which `--census --format` prints the census: one row each,
// from which the command line's names, the list --help gives and the
// printer of each come. A new one is a printer and one row of the table in
// census_formats.cpp.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "lists/census/census_files.h"
#include "lists/format_row.h"

namespace kyn {

// Prints `census` onto `out`, UTF-8.
using PrintCensus = void (*)(std::FILE* out, const CensusResult& census);
using CensusFormat = FormatRow<PrintCensus>;

// Every format, in the order --help lists them; the first is --print's.
std::span<const CensusFormat> census_formats();
// Their names, in that order.
std::span<const std::string_view> census_format_names();

}  // namespace kyn
