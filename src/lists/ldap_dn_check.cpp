#include "lists/ldap_dn_check.h"

#include <ldap.h>

namespace kyn {

bool is_ldap_dn(const std::string& text) {
  LDAPDN dn = nullptr;
  const int result = ldap_str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3);
  if (dn != nullptr) ldap_dnfree(dn);
  return result == LDAP_SUCCESS;
}

}  // namespace kyn
