// The census file in the shared list view: its status row 24 with the
// column headings and the key bar on row 25, then the pages until Esc.
#pragma once

#include "console/console.h"
#include "records/record_file.h"

namespace kyn {

// `census` is open; the view reads it page by page and leaves it open.
void show_census_view(Console& console, RecordFile& census);

}  // namespace kyn
