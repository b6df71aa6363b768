// Base64 (RFC 4648), as LDIF writes the values that are not safe as text.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

std::string base64(std::string_view bytes);

}  // namespace kyn
