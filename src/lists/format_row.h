// A format a command prints in, as one row of its command's table of
// formats: the extraction's (lists/formats/extraction_formats.h) and the
// census's (lists/census/census_formats.h) are tables of these rows, so
// the names the command line takes, the list --help gives and the code that
// prints come from one place.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/word_list.h"

namespace kyn {

template <class Make>
struct FormatRow {
  std::string_view name;  // as --format takes it
  std::string_view help;  // as --help lists it: the name, and a word on it where one is needed
  Make make;              // what prints in this format
  // What it prints, as the README's table of formats says it (Markdown)
  // and as the manual's entry of it does below its name (man(7) markup);
  // tools/docs writes them there.
  std::string_view readme = {};
  std::string_view manual = {};
};

// The row of `rows` named `name`, or none.
template <class Make>
const FormatRow<Make>* format_named(std::span<const FormatRow<Make>> rows, std::string_view name) {
  for (const FormatRow<Make>& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// The names of `rows`, in their order.
template <class Make>
std::vector<std::string_view> format_names(std::span<const FormatRow<Make>> rows) {
  std::vector<std::string_view> names;
  for (const FormatRow<Make>& row : rows) names.push_back(row.name);
  return names;
}

// The rows' help words as a sentence lists them: "a, b or c".
template <class Make>
std::string formats_listed(std::span<const FormatRow<Make>> rows) {
  std::vector<std::string_view> words;
  for (const FormatRow<Make>& row : rows) words.push_back(row.help);
  return listed(words);
}

}  // namespace kyn
