// A long list is counted in a few parts at once: each part's thread reads
// its addresses' codes and counts them, keeping aside only the addresses
// whose counting depends on what the parts before it make (each code's
// addresses up to its first one under a name line). Those are then taken
// in the list's order, part after part, exactly as the record-by-record
// count takes them, and each code's other addresses are added to the
// department its first named address found or made: a department found
// for a code stays the one that code finds, since departments are only
// ever added behind the others.
#include "lists/census/census_count.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lists/census/census_index.h"
#include "lists/census_address.h"
#include "records/file_error.h"
#include "records/parallel_find.h"
#include "records/record_map.h"
#include "records/record_scan.h"

namespace kyn {
namespace {

// Records 1 to 23 are the list's first page, its heading.
constexpr std::int32_t kFirstExaminedRecord = 24;
// A list is cut into at most this many parts, each of at least
// kRecordsPerPart records: one part for each of the threads.
constexpr std::size_t kMostParts = 4;

// The text of a new department's field into `text`, whose room is reused
// from department to department: code, " - ", name. The field is that
// text cut at 60 bytes or filled up with blanks.
void make_department_text(std::string_view code, std::string_view name, std::string& text) {
  text.assign(code).append(" - ").append(name);
}

// The count as the records come, one after the other.
class Counter {
 public:
  Counter(CensusTable& table, CensusProgress& progress)
      : table_(table), index_(table.departments), progress_(progress) {}

  // The address of record n with department code `code` and the name of
  // the line above it, if it has one: the department it is counted in, or
  // kNone when it is passed over.
  std::int32_t take(std::int32_t n, std::string_view code, std::optional<std::string_view> name) {
    CensusDepartments& departments = table_.departments;
    const std::int32_t found = index_.find(code);
    if (found != CensusIndex::kNone) {
      departments.count_one_more(static_cast<std::size_t>(found));
      ++table_.employees;
      return found;
    }
    // A department is known only by the name on the line above its first
    // address; without one the address is passed over.
    if (!name) return CensusIndex::kNone;
    const auto number = static_cast<std::int32_t>(departments.size());
    make_department_text(code, *name, text_);
    departments.add(text_, 1);
    index_.add_last();
    ++table_.employees;
    progress_.new_department(n, number + 1, departments.field(static_cast<std::size_t>(number)));
    return number;
  }

  // The department a later address of `code` is counted in, or kNone when
  // each would be judged again.
  std::int32_t department_of(std::string_view code) const { return index_.find(code); }

  void count_more(std::int32_t department, std::int32_t addresses) {
    table_.departments.count_more(static_cast<std::size_t>(department), addresses);
    table_.employees += addresses;
  }

 private:
  CensusTable& table_;
  CensusIndex index_;
  CensusProgress& progress_;
  std::string text_;
};

CensusTable count_record_by_record(const RecordFile& list, CensusProgress& progress) {
  CensusTable table;
  Counter counter(table, progress);
  std::string code;
  RecordScan(list).for_each_with_previous(
      kFirstExaminedRecord,
      [&](std::int32_t n, std::string_view record, std::string_view previous) {
        if (take_department_code(record, code)) counter.take(n, code, department_name(previous));
      });
  return table;
}

// The progress of a count, told only from the `told`-th new department on.
class ProgressAfter final : public CensusProgress {
 public:
  ProgressAfter(CensusProgress& progress, std::size_t told) : progress_(progress), told_(told) {}
  void new_department(std::int32_t list_record, std::int32_t census_record,
                      std::string_view department_field) override {
    if (static_cast<std::size_t>(census_record) > told_)
      progress_.new_department(list_record, census_record, department_field);
  }
  void counted() override { progress_.counted(); }
  void sort_pass(std::int32_t k, std::int32_t m) override { progress_.sort_pass(k, m); }

 private:
  CensusProgress& progress_;
  std::size_t told_;
};

// What a part's thread read: the codes met in the part, and the addresses
// kept aside for the count in the list's order.
struct PartCodes {
  struct Code {
    std::string text;
    bool named = false;      // one of its addresses was kept under a name line
    std::int32_t later = 0;  // its addresses after that one
  };
  struct KeptAddress {
    std::int32_t record;
    std::uint32_t code;
    // Copied, as the part's pages are let go of before the count in order.
    std::optional<std::string> name;
    bool last_kept;  // the code's later addresses in the part are only counted
  };
  std::vector<Code> codes;
  std::vector<KeptAddress> kept;
};

// A code too long for a department's field to begin with it never finds the
// department it makes: each of its addresses is judged by itself.
bool may_find_its_own_department(std::string_view code) {
  return code.size() + 1 < kDepartmentFieldLength;
}

// `records` are those of the list from record `first` on; `before` is the
// record before them (empty for record 1).
PartCodes read_part(std::string_view records, std::int32_t first, std::string_view before) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  PartCodes part;
  std::unordered_map<std::string, std::uint32_t> numbers;
  std::string code;
  std::string_view previous = before;
  std::int32_t n = first;
  for (std::size_t at = 0; at + kLength <= records.size(); at += kLength, ++n) {
    const std::string_view record = records.substr(at, kLength);
    const std::string_view above = previous;
    previous = record;
    if (n < kFirstExaminedRecord || !take_department_code(record, code)) continue;
    const auto [entry, is_new] =
        numbers.try_emplace(code, static_cast<std::uint32_t>(part.codes.size()));
    if (is_new) part.codes.push_back({code});
    PartCodes::Code& met = part.codes[entry->second];
    if (met.named) {
      ++met.later;
      continue;
    }
    const std::optional<std::string_view> name = department_name(above);
    met.named = name && may_find_its_own_department(code);
    part.kept.push_back(
        {n, entry->second, name ? std::optional<std::string>(*name) : std::nullopt, met.named});
  }
  return part;
}

// The parts' kept addresses in the list's order, and each code's later
// addresses; false, with all that was told of so far as the record-by-record
// count tells it, where a code's later addresses would have been judged
// again after all.
bool count_parts(const std::vector<PartCodes>& parts, Counter& counter) {
  for (const PartCodes& part : parts) {
    std::vector<std::int32_t> department_of(part.codes.size(), CensusIndex::kNone);
    for (const PartCodes::KeptAddress& address : part.kept) {
      const std::string& code = part.codes[address.code].text;
      counter.take(address.record, code, address.name);
      if (!address.last_kept) continue;
      department_of[address.code] = counter.department_of(code);
      if (department_of[address.code] == CensusIndex::kNone) return false;
    }
    for (std::size_t c = 0; c < part.codes.size(); ++c)
      if (part.codes[c].later > 0) counter.count_more(department_of[c], part.codes[c].later);
  }
  return true;
}

}  // namespace

CensusTable count_departments_in_parts(const RecordFile& list, CensusProgress& progress,
                                       std::size_t parts) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  const RecordMap map(list);
  if (!map.mapped() || parts == 0) return count_record_by_record(list, progress);
  const std::string_view records = map.records(1, map.record_count());
  // The parts as visit_equal_parts_in_parallel cuts them.
  const std::size_t per_part =
      std::max<std::size_t>(1, (records.size() / kLength + parts - 1) / parts);
  std::vector<PartCodes> read(parts);
  visit_equal_parts_in_parallel(
      records, parts, [&](std::size_t part, std::string_view part_records) {
        const std::size_t first = part * per_part;
        const std::string_view before =
            first == 0 ? std::string_view() : records.substr((first - 1) * kLength, kLength);
        read[part] = read_part(part_records, static_cast<std::int32_t>(first + 1), before);
        map.let_go_of(part_records);
      });
  if (map.lost_bytes())
    throw_file_error(EIO, "cannot read (another program cut it short while it was read)",
                     list.path());
  CensusTable table;
  Counter counter(table, progress);
  if (count_parts(read, counter)) return table;
  // Not for any code a department's field has room for; should it come, the
  // record-by-record count stands, telling only of the departments not
  // told of yet (it makes the same ones first, up to the address where
  // the parts stopped).
  ProgressAfter rest(progress, table.departments.size());
  return count_record_by_record(list, rest);
}

CensusTable count_departments(const RecordFile& list, CensusProgress& progress) {
  const std::size_t records = static_cast<std::size_t>(std::max(list.record_count(), 0));
  const std::size_t parts = std::clamp<std::size_t>(records / kRecordsPerPart, 1, kMostParts);
  return count_departments_in_parts(list, progress, parts);
}

}  // namespace kyn
