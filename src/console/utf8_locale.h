// The character set the program reads keys and draws the screen in. Nearly
// every terminal today is UTF-8 whatever the locale says, and in a locale
// that is not UTF-8 curses drops the glyphs it cannot convert, shifting the
// rest of the row; so the character type (LC_CTYPE) alone is switched to a
// UTF-8 locale where the system has one, and the other categories stay the
// user's.
#pragma once

#include <span>
#include <string_view>

namespace kyn {

// The UTF-8 locales tried, in order, when the user's is not UTF-8.
inline constexpr const char* kUtf8Locales[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};

// True when the character type in force encodes UTF-8.
bool character_type_is_utf8();

// True when the character type in force is the C or POSIX locale's, which
// gives the bytes beyond ASCII no meaning: the locale of a session with
// LANG unset (cron, su -, a service), whose terminal most likely speaks
// UTF-8 all the same.
bool character_type_is_plain_c();

// Whether text typed in the locale in force (an argument, a line) is to be
// read as UTF-8: in a UTF-8 locale always, in the C or POSIX locale when it
// is well-formed UTF-8; otherwise its bytes are taken as they are.
bool typed_as_utf8(std::string_view typed);

// Leaves a UTF-8 character type as it is; otherwise switches LC_CTYPE to
// the first of `candidates` the system has. True when the character type
// is UTF-8 afterwards.
bool prefer_utf8_character_type(std::span<const char* const> candidates = kUtf8Locales);

}  // namespace kyn
