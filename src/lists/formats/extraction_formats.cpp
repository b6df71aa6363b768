#include "lists/formats/extraction_formats.h"

#include <stdexcept>

#include "lists/formats/format_cc.h"
#include "lists/formats/format_csv.h"
#include "lists/formats/format_ldif.h"
#include "lists/formats/format_lines.h"
#include "lists/formats/format_mutt.h"
#include "lists/formats/format_vcard.h"

namespace kyn {

std::unique_ptr<FormatWriter> make_format_writer(std::string_view format, std::FILE* out,
                                                 const std::vector<std::string>& codes,
                                                 const FormatSettings& settings) {
  if (format == "cc") return std::make_unique<CcFormat>(out, codes);
  if (format == "lines") return std::make_unique<LinesFormat>(out, codes);
  if (format == "csv") return std::make_unique<CsvFormat>(out, codes);
  if (format == "vcard") return std::make_unique<VcardFormat>(out, codes, settings);
  if (format == "ldif") return std::make_unique<LdifFormat>(out, codes, settings);
  if (format == "mutt") return std::make_unique<MuttFormat>(out, codes);
  throw std::invalid_argument("no such format: " + std::string(format));
}

}  // namespace kyn
