#include "console/plain_glyph.h"

#include <array>

namespace kyn {
namespace {

using enum LineSymbol;

constexpr PlainGlyph ascii(char c) {
  return PlainGlyph{c, kNone};
}
constexpr PlainGlyph symbol(LineSymbol s) {
  return PlainGlyph{' ', s};
}

// clang-format off
// Bytes 0-31: byte 0 is a blank; faces, suits and arrows go by their look.
constexpr std::array<PlainGlyph, 32> kControlGlyphs = {
    // 00-03: blank ☺ ☻ ♥
    ascii(' '), ascii('o'), ascii('o'), ascii('*'),
    // 04-07: ♦ ♣ ♠ •
    symbol(kDiamond), ascii('*'), ascii('*'), symbol(kBullet),
    // 08-0B: ◘ ○ ◙ ♂
    symbol(kBullet), ascii('o'), ascii('o'), ascii('o'),
    // 0C-0F: ♀ ♪ ♫ ☼
    ascii('+'), ascii('d'), ascii('d'), ascii('*'),
    // 10-13: ► ◄ ↕ ‼
    symbol(kArrowRight), symbol(kArrowLeft), ascii('|'), ascii('!'),
    // 14-17: ¶ § ▬ ↨
    ascii('P'), ascii('S'), ascii('-'), ascii('|'),
    // 18-1B: ↑ ↓ → ←
    symbol(kArrowUp), symbol(kArrowDown), symbol(kArrowRight), symbol(kArrowLeft),
    // 1C-1F: ∟ ↔ ▲ ▼
    symbol(kBottomLeft), ascii('-'), symbol(kArrowUp), symbol(kArrowDown),
};

// Bytes 128-255: national letters as their plain letter, double lines as
// single ones, shades and half blocks as the checker board.
constexpr std::array<PlainGlyph, 128> kHighGlyphs = {
    // 80-83: Ç ü é â
    ascii('C'), ascii('u'), ascii('e'), ascii('a'),
    // 84-87: ä à å ç
    ascii('a'), ascii('a'), ascii('a'), ascii('c'),
    // 88-8B: ê ë è ï
    ascii('e'), ascii('e'), ascii('e'), ascii('i'),
    // 8C-8F: î ì Ä Å
    ascii('i'), ascii('i'), ascii('A'), ascii('A'),
    // 90-93: É æ Æ ô
    ascii('E'), ascii('a'), ascii('A'), ascii('o'),
    // 94-97: ö ò û ù
    ascii('o'), ascii('o'), ascii('u'), ascii('u'),
    // 98-9B: ÿ Ö Ü ¢
    ascii('y'), ascii('O'), ascii('U'), ascii('c'),
    // 9C-9F: £ ¥ ₧ ƒ
    symbol(kSterling), ascii('Y'), ascii('P'), ascii('f'),
    // A0-A3: á í ó ú
    ascii('a'), ascii('i'), ascii('o'), ascii('u'),
    // A4-A7: ñ Ñ ª º
    ascii('n'), ascii('N'), ascii('a'), ascii('o'),
    // A8-AB: ¿ ⌐ ¬ ½
    ascii('?'), ascii('-'), ascii('-'), ascii('/'),
    // AC-AF: ¼ ¡ « »
    ascii('/'), ascii('!'), ascii('<'), ascii('>'),
    // B0-B3: ░ ▒ ▓ │
    symbol(kCheckerBoard), symbol(kCheckerBoard), symbol(kCheckerBoard), symbol(kVertical),
    // B4-B7: ┤ ╡ ╢ ╖
    symbol(kTeeLeft), symbol(kTeeLeft), symbol(kTeeLeft), symbol(kTopRight),
    // B8-BB: ╕ ╣ ║ ╗
    symbol(kTopRight), symbol(kTeeLeft), symbol(kVertical), symbol(kTopRight),
    // BC-BF: ╝ ╜ ╛ ┐
    symbol(kBottomRight), symbol(kBottomRight), symbol(kBottomRight), symbol(kTopRight),
    // C0-C3: └ ┴ ┬ ├
    symbol(kBottomLeft), symbol(kTeeUp), symbol(kTeeDown), symbol(kTeeRight),
    // C4-C7: ─ ┼ ╞ ╟
    symbol(kHorizontal), symbol(kCross), symbol(kTeeRight), symbol(kTeeRight),
    // C8-CB: ╚ ╔ ╩ ╦
    symbol(kBottomLeft), symbol(kTopLeft), symbol(kTeeUp), symbol(kTeeDown),
    // CC-CF: ╠ ═ ╬ ╧
    symbol(kTeeRight), symbol(kHorizontal), symbol(kCross), symbol(kTeeUp),
    // D0-D3: ╨ ╤ ╥ ╙
    symbol(kTeeUp), symbol(kTeeDown), symbol(kTeeDown), symbol(kBottomLeft),
    // D4-D7: ╘ ╒ ╓ ╫
    symbol(kBottomLeft), symbol(kTopLeft), symbol(kTopLeft), symbol(kCross),
    // D8-DB: ╪ ┘ ┌ █
    symbol(kCross), symbol(kBottomRight), symbol(kTopLeft), symbol(kBlock),
    // DC-DF: ▄ ▌ ▐ ▀
    symbol(kCheckerBoard), symbol(kCheckerBoard), symbol(kCheckerBoard), symbol(kCheckerBoard),
    // E0-E3: α ß Γ π
    ascii('a'), ascii('s'), ascii('G'), symbol(kPi),
    // E4-E7: Σ σ µ τ
    ascii('S'), ascii('s'), ascii('u'), ascii('t'),
    // E8-EB: Φ Θ Ω δ
    ascii('F'), ascii('O'), ascii('O'), ascii('d'),
    // EC-EF: ∞ φ ε ∩
    ascii('8'), ascii('o'), ascii('e'), ascii('n'),
    // F0-F3: ≡ ± ≥ ≤
    ascii('='), symbol(kPlusMinus), symbol(kGreaterEqual), symbol(kLessEqual),
    // F4-F7: ⌠ ⌡ ÷ ≈
    ascii('|'), ascii('|'), ascii('/'), ascii('~'),
    // F8-FB: ° ∙ · √
    symbol(kDegree), symbol(kBullet), ascii('.'), ascii('v'),
    // FC-FF: ⁿ ² ■ no-break space
    ascii('n'), ascii('2'), symbol(kBlock), ascii(' '),
};
// clang-format on

}  // namespace

PlainGlyph plain_glyph(std::uint8_t byte) {
  if (byte < kControlGlyphs.size()) return kControlGlyphs[byte];
  if (byte == 0x7F) return ascii('^');  // ⌂, the house
  if (byte < 0x80) return ascii(static_cast<char>(byte));
  return kHighGlyphs[byte - 0x80];
}

}  // namespace kyn
