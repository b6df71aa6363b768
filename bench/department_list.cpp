/*
 * Generates large employee lists line by line and writes each as CR LF text and as a record file.
 * Every line is computed from its number and the department count alone, so a single line can be
 * asked for without building the list, and both files hold the same content. One shared writer
 * takes the line function as a parameter, which is how the two kinds of list differ.
 */
#include "department_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "lists/list_conversion.h"
#include "make_list.h"
#include "records/record_file.h"
#include "text/cp437.h"

namespace kyn::bench {
namespace {

constexpr std::int32_t kHeadingLines = 23;

}  // namespace

// Base 26 with the lowest digit first: 0 gives "da", 26 gives "dab", 1999 gives "dxyc". The loop
// tests at its end so that 0 still gets a letter.
std::string department_code(std::int32_t d) {
  std::string code = "d";
  do {
    code += static_cast<char>('a' + d % 26);
    d /= 26;
  } while (d > 0);
  return code;
}

std::string department_list_line(std::int32_t n, std::int32_t departments) {
  if (n <= kHeadingLines) return n == 1 ? "  KYN  -  E-MAIL DIRECTORY OF ALL EMPLOYEES" : "";
  const std::int32_t person = (n - kHeadingLines + 1) / 2;
  // Depends on the person alone, so the name line and the address line agree. `departments` must
  // not be 0.
  const auto department =
      static_cast<std::int32_t>(mixed(static_cast<std::uint64_t>(person)) % departments);
  // The person's name and address come from the browser benchmarks' list,
  // which gives one line holding both.
  const std::string both = list_line(person);
  const std::size_t at = both.find('@');
  // "Surname, First" there; here the first comma is the department's.
  std::string name = both.substr(0, both.find_last_not_of(' ', 31) + 1);
  // Throws std::out_of_range if the name holds no comma.
  name.erase(name.find(','), 1);
  if ((n - kHeadingLines) % 2 == 1) return name + ", Department " + std::to_string(department);
  const std::string user = both.substr(32, at - 32);
  return "   " + user + "@" + department_code(department) + ".kyn.example";
}

std::string same_start_list_line(std::int32_t n, std::int32_t departments) {
  if (n <= kHeadingLines) return department_list_line(n, departments);
  const std::int32_t person = (n - kHeadingLines - 1) / 2;
  const std::int32_t department = person % departments;
  if ((n - kHeadingLines) % 2 == 1)
    return "Person" + std::to_string(person) + " Kim, Department " + std::to_string(department);
  return "   kim.person" + std::to_string(person) + "@" + department_code(department) +
         ".kyn.example";
}

std::int32_t people_in(std::int32_t line_count) {
  // A last name line without its address is not counted: 24 lines give 0, 25 give 1, 1,000,000
  // give 499,988.
  return std::max(0, (line_count - kHeadingLines) / 2);
}

namespace {

using ListLine = std::string (*)(std::int32_t n, std::int32_t departments);

void make_list(const std::filesystem::path& text_path, const std::filesystem::path& record_path,
               std::int32_t line_count, std::int32_t departments, ListLine list_line_of) {
  // Removed first, so no records of an earlier, longer list stay behind the new ones.
  std::filesystem::remove(record_path);
  std::ofstream text(text_path, std::ios::binary | std::ios::trunc);
  RecordFile records(record_path.string());
  constexpr std::int32_t kChunk = 10000;
  std::string text_chunk;
  std::string record_chunk;
  for (std::int32_t first = 1; first <= line_count; first += kChunk) {
    text_chunk.clear();
    record_chunk.clear();
    const std::int32_t last = std::min(line_count, first + kChunk - 1);
    for (std::int32_t n = first; n <= last; ++n) {
      const std::string line = list_line_of(n, departments);
      text_chunk.append(line).append("\r\n");
      record_chunk += to_record(line);
    }
    text << text_chunk;
    // Record numbers equal line numbers, so each chunk goes in at its first line's number.
    records.write_records(first, record_chunk);
  }
  if (!text) throw std::runtime_error("cannot write " + text_path.string());
}

}  // namespace

void make_department_list(const std::filesystem::path& text_path,
                          const std::filesystem::path& record_path, std::int32_t line_count,
                          std::int32_t departments) {
  make_list(text_path, record_path, line_count, departments, department_list_line);
}

void make_same_start_list(const std::filesystem::path& text_path,
                          const std::filesystem::path& record_path, std::int32_t line_count,
                          std::int32_t departments) {
  make_list(text_path, record_path, line_count, departments, same_start_list_line);
}

void make_department_list_here(std::int32_t line_count, std::int32_t departments) {
  // The text stream is closed on return, so its last buffered bytes reach the system before the
  // sync.
  make_department_list(kTextListName, kListFileName, line_count, departments);
  ::sync();
}

// `directory` is only printed; the files go to the working directory, so the caller must have
// entered it.
void make_big_department_list_here(const std::filesystem::path& directory) {
  std::printf("list: %d lines, %d departments, in %s\n", kBigListLines, kBigListDepartments,
              directory.c_str());
  make_department_list_here(kBigListLines, kBigListDepartments);
  // The heading ends at line 23; the first people follow.
  for (std::int32_t n = kHeadingLines + 1; n <= kHeadingLines + 4; ++n)
    std::printf("  line %d: %s\n", n,
                cp437::to_utf8(department_list_line(n, kBigListDepartments)).c_str());
}

}  // namespace kyn::bench
