/*
 * Turns each hit into a UTF-8 entry and hands it to the format's own write_entry, dropping hits of
 * a repeated code before they are counted.
 */
#include "lists/format_writer.h"

#include "text/cp437.h"

namespace kyn {

FormatWriter::FormatWriter(std::FILE* out, const std::vector<std::string>& codes)
    : out_(out), codes_(codes), repeats_(codes.size(), false) {
  // For qrt, eko, qrt only the third is marked.
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (codes[j] == codes[i]) repeats_[i] = true;
}

void FormatWriter::write_hit(const ExtractionHit& hit) {
  if (repeats_[hit.code_index]) return;
  const std::string& code = codes_[hit.code_index];
  const ListEntry entry = list_entry(hit.previous, hit.record, "@" + code + ".");
  count_entry();
  write_entry({cp437::to_utf8(entry.name), cp437::to_utf8(entry.department),
               cp437::to_utf8(entry.address), cp437::to_utf8(code)});
}

}  // namespace kyn
