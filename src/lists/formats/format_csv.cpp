/*
 * The header row goes out just before the first entry, so without entries this code prints no
 * header either.
 */
#include "lists/formats/format_csv.h"

#include "text/csv_field.h"

namespace kyn {

void CsvFormat::write_entry(const FormatEntry& entry) {
  if (!header_written_) {
    put("name,department,code,address\r\n");
    header_written_ = true;
  }
  put(csv_field(entry.name) + "," + csv_field(entry.department) + "," + csv_field(entry.code) +
      "," + csv_field(entry.address) + "\r\n");
}

}  // namespace kyn
