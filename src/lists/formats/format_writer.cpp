/*
 * The constructor prepares every code once; write_hit splits a hit with its code's pattern while
 * the text is still code page 437, and converts the pieces afterwards. Repeated codes keep their
 * place in codes_, so that hit.code_index fits it directly.
 */
#include "lists/formats/format_writer.h"

#include <algorithm>

#include "text/cp437.h"

namespace kyn {

FormatSettings::FormatSettings() : FormatSettings(Settings{}) {}

FormatSettings::FormatSettings(const Settings& settings)
    : organisation(settings.organisation), ldap_base(settings.ldap_base) {}

FormatWriter::FormatWriter(std::FILE* out, const std::vector<std::string>& codes,
                           const FormatSettings& settings)
    : out_(out), settings_(settings) {
  // For the codes a, b, a the search for the third stops at the first, so only the third is marked
  // repeated.
  for (auto code = codes.begin(); code != codes.end(); ++code)
    codes_.push_back(
        {"@" + *code + ".", cp437::to_utf8(*code), std::find(codes.begin(), code, *code) != code});
}

void FormatWriter::write_hit(const ExtractionHit& hit) {
  const Code& code = codes_[hit.code_index];
  if (code.repeated) return;
  const ListEntry entry = list_entry(hit.previous, hit.record, code.pattern);
  count_entry();
  write_entry({cp437::to_utf8(entry.name), cp437::to_utf8(entry.department),
               cp437::to_utf8(entry.address), code.utf8, hit.code_index});
}

}  // namespace kyn
