/*
 * Prints each entry's address in UTF-8, followed by LF.
 */
#include "lists/formats/format_lines.h"

namespace kyn {

void LinesFormat::write_entry(const FormatEntry& entry) {
  put(entry.address);
  put("\n");
}

}  // namespace kyn
