// Whether a text is a distinguished name as LDAP reads one (RFC 4514),
// judged by the LDAP library's own parser.
#pragma once

#include <string>

namespace kyn {

bool is_ldap_dn(const std::string& text);

}  // namespace kyn
