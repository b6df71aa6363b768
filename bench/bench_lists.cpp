#include "bench_lists.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

#include "department_list.h"
#include "text/cp437.h"

namespace kyn::bench {
namespace {

namespace fs = std::filesystem;

// Written last, so a run cut short while making a list makes it again.
constexpr const char* kCompleteMark = "complete";

// The pager is given the list as a user in a UTF-8 terminal would convert
// it: the same lines, each character in UTF-8.
// Written under another name first, so a copy cut short is not taken up.
void write_utf8_copy(const fs::path& text_path, const fs::path& utf8_path) {
  const fs::path unfinished = utf8_path.string() + ".new";
  std::ifstream text(text_path, std::ios::binary);
  std::ofstream utf8(unfinished, std::ios::binary | std::ios::trunc);
  std::string line;
  std::string out;
  while (std::getline(text, line)) {
    if (line.ends_with('\r')) line.pop_back();
    out += cp437::to_utf8(line);
    out += "\r\n";
    if (out.size() >= (1 << 20)) {
      utf8 << out;
      out.clear();
    }
  }
  utf8 << out;
  if (!utf8.flush()) throw std::runtime_error("cannot write " + unfinished.string());
  utf8.close();
  fs::rename(unfinished, utf8_path);
}

}  // namespace

namespace {

using MakeList = void (*)(const fs::path& text_path, const fs::path& record_path,
                          std::int32_t line_count, std::int32_t departments);

BenchList list_in(const fs::path& dir, std::int32_t lines, std::int32_t departments,
                  MakeList make) {
  BenchList list{lines, departments, dir};
  if (fs::exists(list.dir / kCompleteMark)) return list;
  fs::remove_all(list.dir);
  fs::create_directories(list.dir);
  make(list.text(), list.records(), lines, departments);
  std::ofstream(list.dir / kCompleteMark) << lines << " lines, " << departments << " departments\n";
  return list;
}

}  // namespace

BenchList prepared_list(const fs::path& scratch, std::int32_t lines, std::int32_t departments) {
  return list_in(scratch / (std::to_string(lines) + "-lines-" + std::to_string(departments)), lines,
                 departments, make_department_list);
}

BenchList prepared_same_start_list(const fs::path& scratch, std::int32_t lines,
                                   std::int32_t departments) {
  return list_in(scratch / (std::to_string(lines) + "-lines-kim.person"), lines, departments,
                 make_same_start_list);
}

void prepare_utf8_copy(const BenchList& list) {
  if (!fs::exists(list.utf8_text())) write_utf8_copy(list.text(), list.utf8_text());
}

std::string grouped(long long number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;
    if (i > 0 && left % 3 == 0 && digits[i - 1] != '-') text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace kyn::bench
