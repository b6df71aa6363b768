// An address of the list as mail programs read one (an addr-spec of RFC
// 5322, UTF-8 allowed as RFC 6532 allows it). A local part that is no
// dot-atom (a quote, a bracket, a backslash, two dots in it) reads as a
// quoted string, and one that is a quoted string already stands as it is.
// A domain is a dot-atom with an ASCII form (lists/ascii_address.h), which
// mail programs turn it into before they send and without which they
// refuse it, or an address literal ("[192.0.2.1]"); it has no quoted form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kyn {

struct MailAddress {
  std::string address;  // empty when mail programs read it in no form
  std::string fault;    // why they do not
};

// `address` as an address header writes it.
MailAddress mail_address(std::string_view address);
// Why mail programs read `address` in no form, or nothing when they read
// it: what mail_address names, found without writing the address.
std::optional<std::string> mail_address_fault(std::string_view address);

// `address` as a query command's answer gives it to a mail program: as
// mail_address writes it, in angle brackets where its local part is
// quoted, since NeoMutt reads a quoted local part only inside them (bare,
// it takes the quoted string for a name and keeps no address); as it
// stands where mail programs read it in no form.
std::string query_address(std::string_view address);

}  // namespace kyn
