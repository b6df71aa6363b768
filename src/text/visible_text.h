// Text from outside the program (an argument, a key of the settings file, a
// character of the text list) as a message or an answer line shows it on a
// terminal: a character that would steer the terminal, hide or reorder the
// text around it, or join the quote before it is written as an escape a
// reader can see ("\x1b", "\u061c", "\U000e0041"); every other character,
// the national letters among them, stays as it is. Bytes that are not UTF-8
// are written as "\xHH" each, so a byte a terminal reads as a control (0x9b)
// never reaches it. The escapes themselves are plain ASCII, so showing
// shown text again changes nothing.
#pragma once

#include <string>
#include <string_view>

namespace kyn {

// A control character (C0, DEL, C1), a format character (U+00AD, U+061C,
// U+200B-U+200F, U+202A-U+202E, U+2066-U+2069, U+FEFF, the tags ...) or a
// line or paragraph separator: never shown as itself.
bool is_escaped_character(char32_t c);

// A combining mark: shown as itself only after a character it can join.
bool is_combining_mark(char32_t c);

// `utf8` as the terminal should show it.
std::string visible_text(std::string_view utf8);

}  // namespace kyn
