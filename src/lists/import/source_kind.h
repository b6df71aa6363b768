// What an import's SOURCE is: an LDAP URL, or a file read by the ending of
// its name.
#pragma once

#include <optional>
#include <string_view>

namespace kyn {

enum class SourceKind {
  kLdap,   // ldap://, ldaps:// or ldapi:// (RFC 4516)
  kLdif,   // NAME.ldif
  kCsv,    // NAME.csv
  kVcard,  // NAME.vcf or NAME.vcard
};

// Nothing when SOURCE is none of them; the scheme and the ending are
// matched without regard to letter case.
std::optional<SourceKind> source_kind(std::string_view source);

// "an LDAP URL (ldap://, ldaps://, ldapi://), or a file ending in .ldif,
// .csv or .vcf", for a message.
inline constexpr std::string_view kSourceKinds =
    "an LDAP URL (ldap://, ldaps:// or ldapi://) or a file ending in .ldif, .csv or .vcf";

}  // namespace kyn
