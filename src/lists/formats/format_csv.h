// --format csv: RFC 4180 comma-separated values, a header row
// "name,department,code,address", one row per hit, CR LF line ends.
#pragma once

#include "lists/formats/format_writer.h"

namespace kyn {

class CsvFormat final : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;

 private:
  void write_entry(const FormatEntry& entry) override;
  bool header_written_ = false;
};

}  // namespace kyn
