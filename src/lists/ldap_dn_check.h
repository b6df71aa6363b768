// Whether a text is a distinguished name as LDAP reads one (RFC 4514),
// and what its first part names, judged by the LDAP library's own parser.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kyn {

bool is_ldap_dn(const std::string& text);

// One attribute and its value of a DN's part, the value with its escapes
// taken away (UTF-8).
struct DnAttribute {
  std::string type;
  std::string value;
};

// The attributes of the first part of the DN `text` ("dc=kyn" of
// "dc=kyn,dc=example"; "ou=a+l=b" has two), in the order written; nothing
// when `text` is no DN or names no part, or a value of that part is given
// in its BER form ("#04...").
std::optional<std::vector<DnAttribute>> first_dn_part(const std::string& text);

}  // namespace kyn
