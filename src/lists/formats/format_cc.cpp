/*
 * Overriding write_hit passes by the base's skipping of repeated codes; the joined line turns
 * UTF-8 only in finish.
 */
#include "lists/formats/format_cc.h"

#include "text/blank_trim.h"
#include "text/cp437.h"

namespace kyn {

void CcFormat::write_hit(const ExtractionHit& hit) {
  if (!line_.empty()) line_ += ", ";
  line_ += trim_blanks(hit.record);
  count_entry();
}

void CcFormat::finish() {
  if (found_any()) put(cp437::to_utf8(line_) + "\n");
}

}  // namespace kyn
