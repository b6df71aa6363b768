/*
 * Tells what kind of source a text names by its beginning or its ending alone, without opening
 * anything.
 */
#include "lists/import/source_kind.h"

#include "text/ascii_case.h"

namespace kyn {
namespace {

bool begins_with(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         equal_ignoring_ascii_case(text.substr(0, start.size()), start);
}

bool ends_with(std::string_view text, std::string_view end) {
  // Longer, not as long: ".csv" by itself is no file name with that ending.
  return text.size() > end.size() &&
         equal_ignoring_ascii_case(text.substr(text.size() - end.size()), end);
}

}  // namespace

std::optional<SourceKind> source_kind(std::string_view source) {
  for (const std::string_view scheme : {"ldap://", "ldaps://", "ldapi://"})
    if (begins_with(source, scheme)) return SourceKind::kLdap;
  if (ends_with(source, ".ldif")) return SourceKind::kLdif;
  if (ends_with(source, ".csv")) return SourceKind::kCsv;
  if (ends_with(source, ".vcf") || ends_with(source, ".vcard")) return SourceKind::kVcard;
  return std::nullopt;
}

}  // namespace kyn
