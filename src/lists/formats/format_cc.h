// --format cc (and --print): the addresses of every hit joined by ", " on
// one line, as "KYN-DEPT.CC" holds them without its line ends, ready to
// paste into a mail's CC line. As the file, it keeps a code's hits for
// each time the code was given.
#pragma once

#include <string>

#include "lists/formats/format_writer.h"

namespace kyn {

class CcFormat final : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;
  void write_hit(const ExtractionHit& hit) override;
  void finish() override;

 private:
  std::string line_;  // code page 437
};

}  // namespace kyn
