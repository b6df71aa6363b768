// An address of the list as mail programs read one (an addr-spec of RFC
// 5322, UTF-8 allowed as RFC 6532 allows it). A local part that is no
// dot-atom (a quote, a bracket, a backslash, two dots in it) reads as a
// quoted string; a domain has no such form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kyn {

// `address` as it stands where it is an addr-spec, with its local part
// quoted where that makes it one; nothing where its domain is none.
std::optional<std::string> mail_address(std::string_view address);

}  // namespace kyn
