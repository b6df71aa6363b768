#include "text/csv_field.h"

namespace kyn {

namespace {

// A spreadsheet takes a cell that begins so as a formula (or as the
// beginning of one), which a hostile entry of the list could make act.
bool begins_like_a_formula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

std::string csv_field(std::string_view text) {
  const bool formula = begins_like_a_formula(text);
  const bool quoted = formula || text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string field = formula ? "\"'" : "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

}  // namespace kyn
