#include "lists/ldap_dn_check.h"

#include <ldap.h>

#include "lists/loaded_library.h"

namespace kyn {
namespace {

// The LDAP library is loaded when a DN is first checked; KYN_LDAP_SONAME
// is the library the build found.
struct LdapDnParser {
  LoadedLibrary library{KYN_LDAP_SONAME};
  decltype(&ldap_str2dn) str2dn = library.function<decltype(ldap_str2dn)>("ldap_str2dn");
  decltype(&ldap_dnfree) dnfree = library.function<decltype(ldap_dnfree)>("ldap_dnfree");
};

const LdapDnParser& ldap_dn_parser() {
  static const LdapDnParser parser;
  return parser;
}

}  // namespace

// A directory reads a DN by LDAPv3's rules (RFC 4514): the older rules take
// a semicolon between the parts and quoted values, which a server then
// refuses in every entry made under the DN.
bool is_ldap_dn(const std::string& text) {
  const LdapDnParser& parser = ldap_dn_parser();
  LDAPDN dn = nullptr;
  const int result = parser.str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3);
  if (dn != nullptr) parser.dnfree(dn);
  return result == LDAP_SUCCESS;
}

}  // namespace kyn
