// Which keys find a department field: the parts before the blanks inside
// its text, and its whole text when blanks fill the field up after it.
#include "lists/census/census_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kyn {
namespace {

// A 60-byte field of `text`, cut or filled up with blanks.
std::string field_of(const std::string& text) {
  std::string field = text.substr(0, 60);
  field.resize(60, ' ');
  return field;
}

const std::string k58(58, 'k');
const std::string k59(59, 'k');
const std::string k60(60, 'k');

struct KeyCase {
  std::string text;                     // of the field
  std::vector<std::string> inner_keys;  // shortest first
  std::vector<std::string> not_inner;   // near misses
  bool filled;                          // the text is a key
};

TEST(CensusKeysTest, keys_are_the_parts_before_inner_blanks_and_the_filled_text) {
  const std::vector<KeyCase> cases = {
      {"qrt x - Ex",
       {"qrt", "qrt x", "qrt x -"},
       {"qr", "qrt ", "qrt x - Ex", "qrt x - Ex "},
       true},
      {"a  b", {"a", "a "}, {"a  ", "a  b", ""}, true},
      {" - E", {"", " -"}, {" ", " - E"}, true},
      {"a", {}, {"a", "", "a "}, true},
      {k59, {}, {k59}, true},
      {k58 + " x", {k58}, {k58 + " "}, false},
      {k59 + " x", {}, {k59}, true},  // cut to 59 bytes and a filling blank
      {k60, {}, {k59}, false},
      {"", {}, {"", " "}, true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE("field [" + c.text + "]");
    const std::string field = field_of(c.text);
    std::vector<std::string> visited;
    for_each_key_before_inner_blank(field, [&](std::string_view key) {
      visited.emplace_back(key);
      EXPECT_TRUE(is_key_before_inner_blank(field, key)) << "[" << key << "]";
    });
    EXPECT_EQ(visited, c.inner_keys);
    for (const std::string& key : c.not_inner)
      EXPECT_FALSE(is_key_before_inner_blank(field, key)) << "[" << key << "]";

    EXPECT_EQ(key_before_filling(field).has_value(), c.filled);
    const std::string filled_text(record_text(field));
    if (c.filled) {
      EXPECT_EQ(key_before_filling(field), filled_text);
    }
    EXPECT_EQ(is_key_before_filling(field, filled_text), c.filled);
    for (const std::string& other :
         {filled_text + " ", filled_text + "x", filled_text.substr(0, filled_text.size() / 2)}) {
      if (other != filled_text) {
        EXPECT_FALSE(is_key_before_filling(field, other)) << "[" << other << "]";
      }
    }
  }
}

}  // namespace
}  // namespace kyn
