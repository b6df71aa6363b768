/*
 * Formats each hit for the result files, as running addresses, text lines or unpadded raw records;
 * each writer appends to the ReplacementFile it was given and does not own.
 */
#include "lists/extraction_files.h"

#include <string_view>

#include "records/record_file.h"
#include "text/blank_trim.h"

namespace kyn {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kAddressSeparator = ", ";
constexpr int kAddressesPerLine = 3;

void write_line(ReplacementFile& file, std::string_view line) {
  file.write(line);
  file.write(kLineEnd);
}

}  // namespace

void AddressListWriter::write_hit(const ExtractionHit& hit) {
  ++hits_;
  file_.write(trim_blanks(hit.record));
  file_.write(kAddressSeparator);
  // Breaks after hits 3, 6 and so on, behind the separator; a fourth and last hit leaves its line
  // open.
  if (hits_ % kAddressesPerLine == 0) file_.write(kLineEnd);
}

void ExtractTextWriter::write_hit(const ExtractionHit& hit) {
  write_line(file_, record_text(hit.previous));
  write_line(file_, record_text(hit.record));
}

void ExtractRecordsWriter::write_hit(const ExtractionHit& hit) {
  file_.write(hit.previous);
  file_.write(hit.record);
}

}  // namespace kyn
