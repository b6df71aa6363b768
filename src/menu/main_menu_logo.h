// The main menu's logo: KYN in block letters of light-shade characters (code
// page 437 byte 176) on blanks, eight lines written one per row from row 16,
// column 40. Its shade cells are the only ones the menu's sparkle changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kyn {

inline constexpr int kLogoTopRow = 16;
inline constexpr int kLogoColumn = 40;
inline constexpr std::uint8_t kLightShade = 176;

// Lines 1-7 are 27 characters, line 8 is 25.
std::array<std::string, 8> logo_lines();

}  // namespace kyn
