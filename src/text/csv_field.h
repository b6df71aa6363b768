// A field of comma-separated values (RFC 4180), for every writer of CSV.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

// A field as RFC 4180 writes it: in double quotes, inner ones doubled,
// where it holds a comma, a quote or a line end (or blanks at its ends,
// which some readers would drop). A text that begins with "=", "+", "-",
// "@", a tab or a CR is quoted with an apostrophe before it, which
// spreadsheets take as "this cell is text", so that it never runs as a
// formula.
std::string csv_field(std::string_view text);

}  // namespace kyn
