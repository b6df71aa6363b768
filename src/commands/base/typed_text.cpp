#include "commands/base/typed_text.h"

#include "console/utf8_locale.h"
#include "text/cp437.h"

namespace kyn {

std::vector<std::string> in_code_page(const std::vector<std::string>& typed) {
  if (!character_type_is_utf8()) return typed;
  std::vector<std::string> words;
  for (const std::string& word : typed) words.push_back(cp437::from_utf8(word));
  return words;
}

}  // namespace kyn
