// Finds the first of a run of 80-byte records that begins with a given
// byte, for the browser's letter jump: only every 80th byte is looked at.
#pragma once

#include <cstddef>
#include <string_view>

namespace kyn {

// The index (from 0) of the first whole record in `records` whose first
// byte is exactly `initial`, or std::string_view::npos.
std::size_t first_record_beginning_with(std::string_view records, char initial);

}  // namespace kyn
