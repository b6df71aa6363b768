// --format csv: RFC 4180 comma-separated values, a header row
// "name,department,code,address", one row per hit, CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "lists/format_writer.h"

namespace kyn {

class CsvFormat final : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;

 private:
  void write_entry(const FormatEntry& entry) override;
  bool header_written_ = false;
};

// A field as RFC 4180 writes it: in double quotes, inner ones doubled,
// where it holds a comma, a quote or a line end (or blanks at its ends,
// which some readers would drop).
std::string csv_field(std::string_view text);

}  // namespace kyn
