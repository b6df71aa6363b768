/*
 * Queries the C library for the LC_CTYPE locale in force, which decides how typed bytes are read
 * and whether another locale is tried.
 */
#include "console/utf8_locale.h"

#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

#include "text/utf8_text.h"

namespace kyn {

bool character_type_is_utf8() {
  const std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

bool character_type_is_plain_c() {
  // A null locale name only queries; nothing is switched.
  const std::string_view name = std::setlocale(LC_CTYPE, nullptr);
  return name == "C" || name == "POSIX";
}

bool typed_as_utf8(std::string_view typed) {
  if (character_type_is_utf8()) return true;
  if (!character_type_is_plain_c()) return false;
  Utf8Check check;
  return check.take(typed) && check.is_utf8();
}

bool prefer_utf8_character_type(std::span<const char* const> candidates) {
  if (character_type_is_utf8()) return true;
  // Copied, because a later setlocale call may overwrite the string returned.
  const std::string users_own = std::setlocale(LC_CTYPE, nullptr);
  for (const char* name : candidates) {
    // A locale the system lacks leaves the character type as it was.
    if (std::setlocale(LC_CTYPE, name) != nullptr && character_type_is_utf8()) return true;
  }
  // A candidate that was set but proved not UTF-8 would otherwise stay in force.
  std::setlocale(LC_CTYPE, users_own.c_str());
  return false;
}

}  // namespace kyn
