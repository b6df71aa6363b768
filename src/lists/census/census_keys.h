// The keys by which the census index finds a department field. A code
// answers to a field when it is the field's part before one of its
// blanks. The blanks inside the text are kept one key each; the blanks
// that fill the field up after its text are kept as the one key of the
// text, since every code made of that text and fewer blanks than the
// filling answers to them. This keeps a handful of keys a department
// instead of one for every filling blank.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "records/record_file.h"

namespace kyn {

// Whether `key` is the part of `field` before a blank inside its text.
bool is_key_before_inner_blank(std::string_view field, std::string_view key);

// Whether `text` is the whole text of `field`, and blanks fill the field
// up after it.
bool is_key_before_filling(std::string_view field, std::string_view text);

// Calls visit(key) for the part of `field` before each blank inside its
// text, shortest first.
template <typename Visit>
void for_each_key_before_inner_blank(std::string_view field, Visit&& visit) {
  const std::string_view text = record_text(field);
  for (std::size_t blank = text.find(' '); blank != std::string_view::npos;
       blank = text.find(' ', blank + 1))
    visit(text.substr(0, blank));
}

// The field's text, when blanks fill the field up after it.
std::optional<std::string_view> key_before_filling(std::string_view field);

}  // namespace kyn
