#include "screen_svg.h"

#include <array>
#include <cstdint>
#include <string>

#include "text/cp437.h"
#include "text/utf8_text.h"

namespace kyn::screens {
namespace {

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kWidth = ScreenBuffer::kColumns * kCellWidth;
constexpr int kHeight = ScreenBuffer::kRows * kCellHeight;
// A monospace font at this size advances about one cell a glyph, and its
// line box, a little taller than a cell, stands centred on the cell from
// this baseline: frame lines then meet across rows and columns.
constexpr int kFontSize = 15;
constexpr int kBaseline = 13;
constexpr std::string_view kFonts =
    "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', monospace";

constexpr int kColourCount = 16;
// The PC colours as a VGA adapter shows them.
constexpr std::array<std::string_view, kColourCount> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// The blink bit (7) is left out: a picture shows the text plain.
int foreground_of(const Cell& cell) {
  return cell.attribute & 0x0F;
}
int background_of(const Cell& cell) {
  return (cell.attribute >> 4) & 0x07;
}

char32_t glyph_of(const Cell& cell) {
  return cp437::to_unicode(cell.character);
}
bool is_blank(const Cell& cell) {
  const char32_t glyph = glyph_of(cell);
  return glyph == U' ' || glyph == U'\u00A0';
}

void append_escaped(std::string& out, char32_t code_point) {
  switch (code_point) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      append_utf8(out, code_point);
  }
}

// UTF-8 text for an attribute or an element.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '&' || c == '<' || c == '>') {
      append_escaped(out, static_cast<char32_t>(c));
    } else {
      out += c;
    }
  }
  return out;
}

// The background most cells have, drawn once under the whole picture; the
// lowest colour number wins a tie.
int commonest_background(const ScreenBuffer& screen) {
  std::array<int, kColourCount> counts{};
  for (int row = 1; row <= ScreenBuffer::kRows; ++row)
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column)
      ++counts[static_cast<std::size_t>(background_of(screen.at(row, column)))];
  int commonest = 0;
  for (int colour = 1; colour < kColourCount; ++colour)
    if (counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(commonest)])
      commonest = colour;
  return commonest;
}

// One rectangle per run of cells in a row with background `colour`.
std::string background_runs(const ScreenBuffer& screen, int colour) {
  std::string out;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    int column = 1;
    while (column <= ScreenBuffer::kColumns) {
      if (background_of(screen.at(row, column)) != colour) {
        ++column;
        continue;
      }
      const int first = column;
      while (column <= ScreenBuffer::kColumns && background_of(screen.at(row, column)) == colour)
        ++column;
      out += "<rect x=\"" + std::to_string((first - 1) * kCellWidth) + "\" y=\"" +
             std::to_string((row - 1) * kCellHeight) + "\" width=\"" +
             std::to_string((column - first) * kCellWidth) + "\" height=\"" +
             std::to_string(kCellHeight) + "\"/>\n";
    }
  }
  return out;
}

bool draws_glyph(const Cell& cell, int colour) {
  return !is_blank(cell) && foreground_of(cell) == colour;
}

// One text per run of glyphs in a row in foreground `colour`, each glyph
// placed on its own cell so the font's advance cannot drift from the grid.
// Runs end at blanks, so no text holds white space an SVG reader might fold.
std::string glyph_runs(const ScreenBuffer& screen, int colour) {
  std::string out;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    int column = 1;
    while (column <= ScreenBuffer::kColumns) {
      if (!draws_glyph(screen.at(row, column), colour)) {
        ++column;
        continue;
      }
      std::string positions;
      std::string glyphs;
      for (; column <= ScreenBuffer::kColumns && draws_glyph(screen.at(row, column), colour);
           ++column) {
        if (!positions.empty()) positions += ' ';
        positions += std::to_string((column - 1) * kCellWidth);
        append_escaped(glyphs, glyph_of(screen.at(row, column)));
      }
      out += "<text x=\"" + positions + "\" y=\"" +
             std::to_string((row - 1) * kCellHeight + kBaseline) + "\">" + glyphs + "</text>\n";
    }
  }
  return out;
}

std::string group(std::string_view attributes, const std::string& content) {
  if (content.empty()) return {};
  return "<g " + std::string(attributes) + ">\n" + content + "</g>\n";
}

std::string fill(int colour) {
  return "fill=\"" + std::string(kPalette[static_cast<std::size_t>(colour)]) + "\"";
}

}  // namespace

std::string screen_svg(const ScreenBuffer& screen, std::string_view title) {
  const std::string width = std::to_string(kWidth);
  const std::string height = std::to_string(kHeight);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height + "\" role=\"img\">\n";
  out += "<title>" + escaped(title) + "</title>\n";

  const int base = commonest_background(screen);
  out += "<rect width=\"" + width + "\" height=\"" + height + "\" " + fill(base) + "/>\n";
  std::string backgrounds;
  for (int colour = 0; colour < kColourCount; ++colour)
    if (colour != base) backgrounds += group(fill(colour), background_runs(screen, colour));
  out += group("shape-rendering=\"crispEdges\"", backgrounds);

  std::string glyphs;
  for (int colour = 0; colour < kColourCount; ++colour)
    glyphs += group(fill(colour), glyph_runs(screen, colour));
  out += group("font-family=\"" + std::string(kFonts) + "\" font-size=\"" +
                   std::to_string(kFontSize) + "\" style=\"font-variant-ligatures:none\"",
               glyphs);
  out += "</svg>\n";
  return out;
}

}  // namespace kyn::screens
