// An address as a directory that takes ASCII alone (an LDAP "mail") holds
// it: a domain with national letters in its ASCII form (IDNA 2008 with the
// UTS 46 non-transitional mapping, by libidn2), the local part as it is,
// since it has no ASCII form.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

struct AsciiAddress {
  std::string address;  // empty when there is none
  std::string fault;    // why there is none
};

// `address` (UTF-8) in ASCII: as it is when it is ASCII already.
AsciiAddress ascii_address(std::string_view address);

}  // namespace kyn
