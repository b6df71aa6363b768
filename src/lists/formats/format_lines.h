// --format lines: one address a line.
#pragma once

#include "lists/formats/format_writer.h"

namespace kyn {

class LinesFormat final : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;

 private:
  void write_entry(const FormatEntry& entry) override;
};

}  // namespace kyn
