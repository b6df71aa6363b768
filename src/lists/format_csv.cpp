/*
 * Writes each hit as a row as soon as it arrives, with the header put out before the first one, so
 * an extraction without hits prints nothing.
 */
#include "lists/format_csv.h"

namespace kyn {

std::string csv_field(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    // An inner quote is doubled: a "b" goes out as "a ""b""".
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

void CsvFormat::write_entry(const FormatEntry& entry) {
  if (!header_written_) {
    put("name,department,code,address\r\n");
    header_written_ = true;
  }
  put(csv_field(entry.name) + "," + csv_field(entry.department) + "," + csv_field(entry.code) +
      "," + csv_field(entry.address) + "\r\n");
}

}  // namespace kyn
