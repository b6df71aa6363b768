#include "lists/ldap_dn_check.h"

#include <ldap.h>

#include <memory>

namespace kyn {
namespace {

struct DnFree {
  void operator()(LDAPDN dn) const { ldap_dnfree(dn); }
};
using ParsedDn = std::unique_ptr<LDAPRDN, DnFree>;

ParsedDn parsed_dn(const std::string& text) {
  LDAPDN dn = nullptr;
  const int result = ldap_str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3);
  ParsedDn owned(dn);
  if (result != LDAP_SUCCESS) owned.reset();
  return owned;
}

}  // namespace

bool is_ldap_dn(const std::string& text) {
  LDAPDN dn = nullptr;
  const int result = ldap_str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3);
  if (dn != nullptr) ldap_dnfree(dn);
  return result == LDAP_SUCCESS;
}

std::optional<std::vector<DnAttribute>> first_dn_part(const std::string& text) {
  const ParsedDn dn = parsed_dn(text);
  if (dn == nullptr || dn.get()[0] == nullptr) return std::nullopt;
  std::vector<DnAttribute> attributes;
  for (LDAPAVA** ava = dn.get()[0]; *ava != nullptr; ++ava) {
    if (((*ava)->la_flags & LDAP_AVA_BINARY) != 0) return std::nullopt;
    attributes.push_back({std::string((*ava)->la_attr.bv_val, (*ava)->la_attr.bv_len),
                          std::string((*ava)->la_value.bv_val, (*ava)->la_value.bv_len)});
  }
  return attributes;
}

}  // namespace kyn
