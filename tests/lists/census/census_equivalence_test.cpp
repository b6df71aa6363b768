// The engine against the record-by-record census on random small lists,
// whole and cut into parts, made to hit the corners: capitals, empty codes, codes with blanks and
// dashes, codes that begin with other codes, codes of 57-61 characters,
// names above addresses without a comma or with it near column 80, "@"
// without ".". Census file, report and progress must agree byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "census_progress_log.h"
#include "census_reference.h"
#include "lists/census/census_count.h"
#include "lists/census/census_records.h"
#include "lists/census/census_sort.h"
#include "records/record_file.h"
#include "support/list_fixtures.h"
#include "support/temp_dir.h"

namespace kyn {
namespace {

using testing::CensusProgressLog;

constexpr std::uint32_t kFirstSeed = 20240611;
constexpr int kListCases = 400;
constexpr int kSortCases = 200;

// A list made of a few codes and names drawn again and again, so codes
// meet the fields that other codes and names have made.
class RandomList {
 public:
  explicit RandomList(std::uint32_t seed) : random_(seed) {
    if (one_in(2)) {
      make_names();
      make_codes();
    } else {
      make_crowded_codes_and_names();
    }
  }

  std::vector<std::string> lines() {
    std::vector<std::string> lines;
    const int count = below(4) == 0 ? below(30) : 23 + below(60);
    while (static_cast<int>(lines.size()) < count) {
      // Mostly a person as the list has them: a name line, then the address.
      if (one_in(3)) {
        lines.push_back(line().substr(0, 80));
      } else {
        lines.push_back(name_line().substr(0, 80));
        lines.push_back(address_line().substr(0, 80));
      }
    }
    return lines;
  }

 private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  bool one_in(int n) { return below(n) == 0; }

  std::string text_of(std::string_view alphabet, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
      text += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
    return text;
  }

  template <typename Pool>
  const std::string& some(const Pool& pool) {
    return pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))];
  }

  // Names as a department gets them, trailing blanks included.
  std::string new_name() {
    switch (below(4)) {
      case 0:
        return "";
      case 1:
        return text_of("ab -", 1 + below(3)) + std::string(static_cast<std::size_t>(below(3)), ' ');
      case 2:
        return text_of("n", 40 + below(30));  // fills the record
      default:
        return text_of(one_in(2) ? "Dept of" : "dept of ab,@ -", 1 + below(15));
    }
  }

  std::string new_code() {
    switch (below(9)) {
      case 0:
        return "";
      case 1:
        return text_of("ab -", 57 + below(5));
      case 2: {  // begins with another code, maybe after a blank
        const std::string& code = some(codes_);
        return code + (one_in(2) ? " " : "") + text_of("ab -", 1 + below(3));
      }
      case 3: {  // the start of another code
        const std::string& code = some(codes_);
        return code.substr(0, static_cast<std::size_t>(below(static_cast<int>(code.size()) + 1)));
      }
      case 4: {  // another long code with the same first 60 bytes or nearly
        const std::string& code = some(codes_);
        if (code.size() < 57) return text_of("abQ", 1 + below(4));
        return code.substr(0, 57 + below(4)) + text_of("ab -", below(3));
      }
      case 5:
      case 6: {  // the text of a field that another code and a name make
        std::string code = some(codes_) + " - " + some(names_);
        return code + std::string(static_cast<std::size_t>(below(3)), ' ');
      }
      default:
        return text_of("abqQRT -x\x8E\x84\xFF@,", 1 + below(6));
    }
  }

  void make_names() {
    const int count = 1 + below(4);
    while (static_cast<int>(names_.size()) < count) names_.push_back(new_name());
  }

  void make_codes() {
    codes_ = {text_of("abq", 1 + below(3))};
    const int count = 2 + below(8);
    while (static_cast<int>(codes_.size()) < count) {
      codes_.push_back(new_code());
      // A code and a longer one that goes on after a blank, which the
      // shorter one may find or not, depending on which came first.
      if (one_in(3)) codes_.push_back(codes_.back() + " " + text_of("ab", 1 + below(2)));
    }
  }

  // Codes and names of a few words from "a", "b" and "-", blanks between,
  // so that codes often equal, or run on from, the text of fields made of
  // other codes and names.
  std::string words(int most) {
    std::string text = text_of("ab-", 1);
    for (int n = below(most); n > 0; --n)
      text += std::string(one_in(4) ? 2 : 1, ' ') + text_of("ab-", 1);
    return text;
  }

  void make_crowded_codes_and_names() {
    names_ = {"", words(2), words(2)};
    for (int n = 2 + below(3); n > 0; --n) codes_.push_back(words(3));
    // The texts of fields these codes and names make, some running on.
    for (int n = 2 + below(4); n > 0; --n) {
      std::string code = some(codes_) + " - " + some(names_);
      if (one_in(2)) code.append(" ").append(words(1));
      if (one_in(4)) code += " ";
      codes_.push_back(code);
    }
  }

  // The code as an address spells it: the letters in any case.
  std::string spelled(const std::string& code) {
    std::string text = code;
    for (char& c : text)
      if (c >= 'a' && c <= 'z' && one_in(3)) c = static_cast<char>(c - 'a' + 'A');
    return text;
  }

  std::string line() {
    switch (below(10)) {
      case 0:
        return "";
      case 1:
        return text_of("No comma here", below(30));
      case 2:  // a comma at or near the end of the record
        return std::string(static_cast<std::size_t>(75 + below(5)), 'n') + "," +
               text_of("Zz ", below(3));
      case 3:
        return text_of("x.y ", below(5)) + "@" + text_of("nodot ", below(10));
      case 4:  // a name line that holds an address too
        return text_of("Smith ", below(8)) + ", " + text_of("ab", below(3)) + "@" +
               spelled(some(codes_)) + "." + text_of("kyn", 3);
      case 5:
      case 6:
        return name_line();
      default:
        return address_line();
    }
  }

  std::string name_line() {
    return text_of("Surname ", 1 + below(10)) + "," + text_of(" x", 1) +
           (one_in(4) ? new_name() : some(names_));
  }

  // Codes come into use in the order they were made, a new one every few
  // addresses, so short codes often make their departments before the
  // codes that run on from them.
  std::string address_line() {
    ++addresses_;
    const int in_use = std::min(static_cast<int>(codes_.size()), 1 + addresses_ / 3);
    const std::string& code = codes_[static_cast<std::size_t>(below(in_use))];
    return text_of(" first.last", below(12)) + "@" + spelled(code) + "." +
           text_of("kyn.", below(6));
  }

  std::mt19937 random_;
  std::vector<std::string> names_;
  std::vector<std::string> codes_;
  int addresses_ = 0;
};

std::string shown(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text += std::to_string(i + 1) + ": [" + lines[i] + "]\n";
  return text;
}

TEST(CensusEquivalenceTest, random_lists_count_and_sort_as_record_by_record) {
  testing::ScopedTempDir dir;
  for (int c = 0; c < kListCases; ++c) {
    const std::uint32_t seed = kFirstSeed + static_cast<std::uint32_t>(c);
    SCOPED_TRACE("list seed " + std::to_string(seed));
    const std::vector<std::string> lines = RandomList(seed).lines();
    testing::write_file("KYN-LIST.RND", testing::records_of(lines));
    std::filesystem::remove("KYN-DEPT.@");

    RecordFile list("KYN-LIST.RND");
    CensusProgressLog engine_log;
    CensusTable table = count_departments(list, engine_log);
    sort_departments(table, engine_log);
    const std::string engine_file = census_file_bytes(table);

    CensusProgressLog literal_log;
    RecordFile census("KYN-DEPT.@");
    testing::literal_census(list, census, literal_log);
    const std::string literal_report = testing::literal_report(census);
    census.close();

    EXPECT_EQ(engine_file, testing::read_file("KYN-DEPT.@"));
    EXPECT_EQ(census_report(engine_file), literal_report);
    EXPECT_EQ(engine_log.lines, literal_log.lines);
    // A list counted in parts, each part's codes read by itself (five on
    // threads), gives the same file and progress.
    for (const std::size_t parts : {0, 2, 3, 5}) {
      SCOPED_TRACE(std::to_string(parts) + " parts");
      CensusProgressLog parts_log;
      CensusTable in_parts = count_departments_in_parts(list, parts_log, parts);
      sort_departments(in_parts, parts_log);
      EXPECT_EQ(census_file_bytes(in_parts), engine_file);
      EXPECT_EQ(parts_log.lines, engine_log.lines);
    }
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "the list:\n" << shown(lines);
      return;
    }
  }
}

// Tables with repeated fields and differing counts, where the order of
// equal fields shows which sort ran.
CensusTable random_table(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
  const char* const fields[] = {"a - A", "ab - B", "a b - C", "\x8E - D", " - E", "b - F"};
  CensusTable table;
  const int count = below(40);
  for (int i = 0; i < count; ++i) {
    std::string field = fields[below(6)];
    field.resize(kDepartmentFieldLength, ' ');
    const std::int32_t employees = 1 + below(500);
    table.departments.add(field, employees);
    table.employees += employees;
  }
  return table;
}

TEST(CensusEquivalenceTest, random_tables_sort_as_in_the_file) {
  testing::ScopedTempDir dir;
  for (int c = 0; c < kSortCases; ++c) {
    const std::uint32_t seed = kFirstSeed + static_cast<std::uint32_t>(c);
    SCOPED_TRACE("table seed " + std::to_string(seed));
    CensusTable table = random_table(seed);
    const std::string unsorted = census_file_bytes(table);
    testing::write_file("KYN-DEPT.@", unsorted);

    CensusProgressLog engine_log;
    sort_departments(table, engine_log);

    CensusProgressLog literal_log;
    {
      RecordFile census("KYN-DEPT.@");
      testing::literal_sort(census, static_cast<std::int32_t>(table.departments.size()),
                            literal_log);
    }
    EXPECT_EQ(census_file_bytes(table), testing::read_file("KYN-DEPT.@"));
    EXPECT_EQ(engine_log.lines, literal_log.lines);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace kyn
