// SHA-1 (FIPS 180-4), for the name-based UUIDs that give a vCard the same
// UID on every run. Not for anything that needs a hash to resist attack.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kyn {

std::array<std::uint8_t, 20> sha1(std::string_view bytes);

}  // namespace kyn
