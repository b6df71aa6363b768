/*
 * Turns typed words into code page 437 and tells which of them it cannot hold.
 */
#include "commands/base/typed_text.h"

#include "console/utf8_locale.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace kyn {

std::vector<std::string> in_code_page(const std::vector<std::string>& typed) {
  std::vector<std::string> words;
  for (const std::string& word : typed)
    words.push_back(typed_as_utf8(word) ? cp437::from_utf8(word) : word);
  return words;
}

bool lacks_code_page(const std::string& typed) {
  // in_code_page leaves such bytes unchanged, so no character is lost.
  if (!typed_as_utf8(typed)) return false;
  std::string text;
  std::vector<MissingGlyph> missing;
  // The converted text is dropped; only the missing glyphs count.
  Utf8ToCp437().take(typed, text, &missing);
  return !missing.empty();
}

}  // namespace kyn
