#include "lists/ldap_dn_check.h"

#include <ldap.h>

#include <memory>

#include "lists/loaded_library.h"

namespace kyn {
namespace {

// The LDAP library is loaded when a DN is first read; KYN_LDAP_SONAME is
// the library the build found.
struct LdapDnParser {
  LoadedLibrary library{KYN_LDAP_SONAME};
  decltype(&ldap_str2dn) str2dn = library.function<decltype(ldap_str2dn)>("ldap_str2dn");
  decltype(&ldap_dnfree) dnfree = library.function<decltype(ldap_dnfree)>("ldap_dnfree");
};

const LdapDnParser& ldap_dn_parser() {
  static const LdapDnParser parser;
  return parser;
}

struct DnFree {
  void operator()(LDAPDN dn) const { ldap_dn_parser().dnfree(dn); }
};
using ParsedDn = std::unique_ptr<LDAPRDN, DnFree>;

// A directory reads a DN by LDAPv3's rules (RFC 4514): the older rules take
// a semicolon between the parts and quoted values, which a server then
// refuses in every entry made under the DN.
ParsedDn parsed_dn(const std::string& text) {
  LDAPDN dn = nullptr;
  const int result = ldap_dn_parser().str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3);
  ParsedDn owned(dn);
  if (result != LDAP_SUCCESS) owned.reset();
  return owned;
}

}  // namespace

bool is_ldap_dn(const std::string& text) {
  const LdapDnParser& parser = ldap_dn_parser();
  LDAPDN dn = nullptr;
  const int result = parser.str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3);
  if (dn != nullptr) parser.dnfree(dn);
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
