// An address as a directory that takes ASCII alone (an LDAP "mail") holds
// it, and the domain of one as mail programs send it: a domain with
// national letters in its ASCII form (IDNA 2008 with the UTS 46
// non-transitional mapping, by libidn2, so "ß" stays a letter of its own
// and never becomes "ss", another domain), the local part as it is, since
// it has no ASCII form. A domain that has no such form (a label whose
// ASCII form is longer than the 63 octets DNS allows, a character IDNA
// refuses) is named with the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kyn {

struct AsciiForm {
  std::string ascii;  // empty when there is none
  std::string fault;  // why there is none
};

// `domain` (UTF-8) in ASCII: as it is when it is ASCII already and each of
// its labels fits in 63 octets; an address literal ("[192.0.2.1]") as it
// is.
AsciiForm ascii_domain(std::string_view domain);
// Why `domain` has no ASCII form, or nothing when it has one: what
// ascii_domain names, found without writing the form of an ASCII domain.
std::optional<std::string> ascii_domain_fault(std::string_view domain);

// `address` (UTF-8) in ASCII: its local part as it is when that is ASCII,
// and its domain as ascii_domain gives it.
AsciiForm ascii_address(std::string_view address);

}  // namespace kyn
