// A picture of the console's cell grid as an SVG image: each cell's
// background in its PC colour and its code page 437 glyph in the foreground
// colour, in a monospace font, 9 by 16 pixels a cell. Blinking is drawn as
// plain text. The same grid always gives the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_buffer.h"

namespace kyn::screens {

// `title` names the picture for readers that cannot see it.
std::string screen_svg(const ScreenBuffer& screen, std::string_view title);

}  // namespace kyn::screens
