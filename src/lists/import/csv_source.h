// A CSV file of people, one a row under a header row that names the
// columns, read with libcsv: RFC 4180 (fields in double quotes holding the
// separator, a quote doubled, a line end), as spreadsheets write it,
// whether with "," or with ";" (as they do where the decimal sign is a
// comma) or a tab, which the header row tells; a UTF-8 byte-order mark
// before it is dropped.
#pragma once

#include <string_view>

#include "lists/import/source_record.h"

namespace kyn {

// Each row after the header is a record whose fields are its columns, by
// the header's names as csv_field_key (field_mapping.h) makes them, and
// whose origin is "row N" (the header being row 1, a line end inside
// quotes belonging to its row). A row of only empty fields is passed
// over. A field left open at the end (a file cut short), a quote out of
// place, a row of another number of fields than the header (beyond empty
// ones), text that is not UTF-8: SourceFault naming the row.
void read_csv(std::string_view text, SourceRecordSink& sink, ImportProgress& progress);

}  // namespace kyn
