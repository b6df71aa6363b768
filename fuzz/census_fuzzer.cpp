// Any bytes as the employee list, and as a census file. Counted, sorted and
// written, the census comes out byte for byte as the record-by-record census
// makes it in its file, with the same progress; and the report of any bytes
// taken as a census file (garbage counts, bytes 0 and 255, a cut-off last
// record) has one line a whole record: its 60-byte field, its count field
// without the blanks after it, CR LF.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "census_progress_log.h"
#include "census_reference.h"
#include "fuzz_workdir.h"
#include "lists/census/census_count.h"
#include "lists/census/census_records.h"
#include "lists/census/census_sort.h"
#include "records/record_file.h"

namespace {

void write_file(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check_counting(std::string_view list_bytes) {
  write_file("KYN-LIST.RND", list_bytes);
  std::filesystem::remove("KYN-DEPT.@");
  kyn::RecordFile list("KYN-LIST.RND");
  kyn::testing::CensusProgressLog literal_log;
  std::string literal_file;
  {
    kyn::RecordFile census("KYN-DEPT.@");
    kyn::testing::literal_census(list, census, literal_log);
    literal_file = read_file("KYN-DEPT.@");
  }
  kyn::testing::CensusProgressLog engine_log;
  kyn::CensusTable table = kyn::count_departments(list, engine_log);
  kyn::sort_departments(table, engine_log);
  if (kyn::census_file_bytes(table) != literal_file) std::abort();
  if (engine_log.lines != literal_log.lines) std::abort();
}

void check_report(std::string_view census_bytes) {
  const std::size_t records = census_bytes.size() / 80;
  const std::string report = kyn::census_report(census_bytes.substr(0, records * 80));
  std::string expected;
  for (std::size_t r = 0; r < records; ++r) {
    const std::string_view record = census_bytes.substr(r * 80, 80);
    std::string_view count = record.substr(60);
    count = count.substr(0, count.find_last_not_of(' ') + 1);
    expected.append(record.substr(0, 60)).append(count).append("\r\n");
  }
  if (report != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyn::fuzz::enter_scratch_directory();
  // The literal census reads a record per lookup: keep the lists small.
  if (size > 40 * 80) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_counting(bytes);
  check_report(bytes);
  return 0;
}
