#include "lists/formats/extraction_formats.h"

#include <stdexcept>

#include "lists/formats/format_cc.h"
#include "lists/formats/format_csv.h"
#include "lists/formats/format_ldif.h"
#include "lists/formats/format_lines.h"
#include "lists/formats/format_mutt.h"
#include "lists/formats/format_vcard.h"

namespace kyn {
namespace {

template <class Format>
std::unique_ptr<FormatWriter> make(std::FILE* out, const std::vector<std::string>& codes,
                                   const FormatSettings& settings) {
  return std::make_unique<Format>(out, codes, settings);
}

constexpr ExtractionFormat kFormats[] = {
    {"cc", "cc (--print)", make<CcFormat>}, {"lines", "lines", make<LinesFormat>},
    {"csv", "csv", make<CsvFormat>},        {"vcard", "vcard", make<VcardFormat>},
    {"ldif", "ldif", make<LdifFormat>},     {"mutt", "mutt (aliases)", make<MuttFormat>},
};

}  // namespace

std::span<const ExtractionFormat> extraction_formats() {
  return kFormats;
}

std::span<const std::string_view> extraction_format_names() {
  static const std::vector<std::string_view> names = format_names(extraction_formats());
  return names;
}

std::unique_ptr<FormatWriter> make_format_writer(std::string_view format, std::FILE* out,
                                                 const std::vector<std::string>& codes,
                                                 const FormatSettings& settings) {
  const ExtractionFormat* row = format_named(extraction_formats(), format);
  if (row == nullptr) throw std::invalid_argument("no such format: " + std::string(format));
  return row->make(out, codes, settings);
}

}  // namespace kyn
