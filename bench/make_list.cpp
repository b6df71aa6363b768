/*
 * Generates staff lists in which each line depends on its number alone, so the same count gives
 * the same file on every run. A number is mixed into 64 bits, separate parts of which choose
 * surname, first name and department; the finished lines are turned into records and written in
 * chunks.
 */
#include "make_list.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "records/record_file.h"

namespace kyn::bench {
namespace {

// Names as code page 437 bytes ("\x94" is ö, "\x84" ä, "\x86" å, "\x99" Ö,
// "\x8E" Ä, "\x8F" Å), each with the plain letters its address uses.
struct Name {
  std::string_view shown;
  std::string_view in_address;
};

// A hex escape swallows every hex digit after it, so "\x84" must be closed before the "c" of
// "ckstr" and "\x8E" before the "b" of "berg".
constexpr std::array<Name, 16> kSurnames = {{
    {"Lindstr\x94m", "lindstrom"},
    {"Nyberg", "nyberg"},
    {"\x99hman", "ohman"},
    {"B\x84"
     "ckstr\x94m",
     "backstrom"},
    {"Virtanen", "virtanen"},
    {"\x8E"
     "berg",
     "aberg"},
    {"Korhonen", "korhonen"},
    {"\x8F"
     "kesson",
     "akesson"},
    {"Sundqvist", "sundqvist"},
    {"Heikkinen", "heikkinen"},
    {"Hellstr\x94m", "hellstrom"},
    {"Laine", "laine"},
    {"Str\x94mberg", "stromberg"},
    {"M\x84kinen", "makinen"},
    {"Eriksson", "eriksson"},
    {"Gr\x94nlund", "gronlund"},
}};

constexpr std::array<Name, 12> kFirstNames = {{
    {"Anna", "anna"},
    {"Lars", "lars"},
    {"S\x94ren", "soren"},
    {"Kaisa", "kaisa"},
    {"Mikko", "mikko"},
    {"Eva", "eva"},
    {"Bj\x94rn", "bjorn"},
    {"Liisa", "liisa"},
    {"Olle", "olle"},
    {"Maria", "maria"},
    {"J\x86n", "jan"},
    {"Tuula", "tuula"},
}};

constexpr std::array<std::string_view, 8> kDepartments = {"hist", "chem", "phys", "econ",
                                                          "law",  "med",  "adm",  "it"};

template <typename Table>
const auto& pick(const Table& table, std::uint64_t bits) {
  return table[bits % table.size()];
}

}  // namespace

// Unsigned arithmetic wraps at 64 bits, so overflow is well defined and the result is the same
// everywhere.
std::uint64_t mixed(std::uint64_t n) {
  n += 0x9E3779B97F4A7C15ULL;
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ULL;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EBULL;
  return n ^ (n >> 31);
}

std::string list_line(std::int32_t n) {
  const std::uint64_t bits = mixed(static_cast<std::uint64_t>(n));
  const Name& surname = pick(kSurnames, bits);
  const Name& first_name = pick(kFirstNames, bits >> 8);
  const std::string_view department = pick(kDepartments, bits >> 16);

  std::string line;
  line.append(surname.shown).append(", ").append(first_name.shown);
  // One byte per letter makes this column 32 on screen too. The longest name takes 9 + 2 + 5 = 16
  // bytes, so nothing is cut, and the longest line, 66 bytes, fits an 80-byte record.
  line.resize(32, ' ');
  line.append(first_name.in_address)
      .append(".")
      .append(surname.in_address)
      .append(std::to_string(n % 100))
      .append("@")
      .append(department)
      .append(".kyn.example");
  return line;
}

void make_list_file(const std::filesystem::path& path, std::int32_t record_count) {
  // Otherwise a longer old file could keep its records beyond record_count.
  std::filesystem::remove(path);
  RecordFile file(path.string());
  constexpr std::int32_t kChunk = 10000;
  std::string chunk;
  for (std::int32_t first = 1; first <= record_count; first += kChunk) {
    chunk.clear();
    // 25,000 records go out as 1-10000, 10001-20000 and 20001-25000.
    const std::int32_t last = std::min(record_count, first + kChunk - 1);
    for (std::int32_t n = first; n <= last; ++n) chunk += to_record(list_line(n));
    file.write_records(first, chunk);
  }
}

}  // namespace kyn::bench
