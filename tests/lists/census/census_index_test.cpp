// The census index against a scan of the fields from the first, on
// thousands of departments made of a few short words: codes run on from
// one another and from whole texts, and the index's tables are made anew,
// larger, many times over while the departments come in.
#include "lists/census/census_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lists/census/census_departments.h"

namespace kyn {
namespace {

constexpr int kDepartments = 3000;

// The first department whose field begins with `code` and a blank.
std::int32_t scanned(const CensusDepartments& departments, std::string_view code) {
  for (std::size_t d = 0; d < departments.size(); ++d) {
    const std::string_view field = departments.field(d);
    if (code.size() < field.size() && field.starts_with(code) && field[code.size()] == ' ')
      return static_cast<std::int32_t>(d);
  }
  return CensusIndex::kNone;
}

class CrowdedTexts {
 public:
  explicit CrowdedTexts(std::uint32_t seed) : random_(seed) {}

  // Words of "a", "b" and "-", one or two blanks between; now and then
  // long enough to fill the field or to be cut.
  std::string text() {
    std::string text = word();
    const int words = one_in(20) ? 30 : below(7);
    for (int n = 0; n < words; ++n) text += (one_in(4) ? "  " : " ") + word();
    return text;
  }

  // A code as an address may give it: the start of some text, cut
  // anywhere, with a few blanks after it or none.
  std::string code(const std::string& text) {
    std::string code =
        text.substr(0, static_cast<std::size_t>(below(static_cast<int>(text.size()) + 2)));
    return code + std::string(static_cast<std::size_t>(one_in(3) ? below(4) : 0), ' ');
  }

 private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  bool one_in(int n) { return below(n) == 0; }
  std::string word() { return std::string(1, "ab-"[below(3)]) + (one_in(3) ? "b" : ""); }

  std::mt19937 random_;
};

TEST(CensusIndexTest, finds_what_a_scan_of_the_fields_from_the_first_finds) {
  CrowdedTexts texts(20240611);
  CensusDepartments departments;
  CensusIndex index(departments);
  std::vector<std::string> codes;
  int next_check = 1;
  for (int d = 1; d <= kDepartments; ++d) {
    const std::string text = texts.text();
    departments.add(text, 1);
    index.add_last();
    codes.push_back(texts.code(text));
    codes.push_back(texts.code(texts.text()));
    if (d != next_check && d != kDepartments) continue;
    next_check += next_check / 2 + 1;
    SCOPED_TRACE(std::to_string(d) + " departments");
    for (const std::string& code : codes) {
      ASSERT_EQ(index.find(code), scanned(departments, code)) << "code [" << code << "]";
    }
  }
}

}  // namespace
}  // namespace kyn
