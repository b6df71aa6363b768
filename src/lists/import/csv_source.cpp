/*
 * Reads CSV text into records for a sink. read_csv picks the separator, and libcsv then calls back
 * into CsvRows at the end of each field and row. The first row becomes the header and the keys;
 * later ones become records, rows of nothing but empty fields aside. A fault found in a callback
 * is only stored: the rows after it are counted but not handed on, and read_csv throws it once
 * libcsv has returned.
 */
#include "lists/import/csv_source.h"

#include <csv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lists/import/field_mapping.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The separator the header row uses most, outside quotes: ";", a tab or
// ",", a comma when none.
unsigned char separator_of(std::string_view text) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : text) {
    // A doubled quote flips this twice, which leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  // A comma wins its ties, so one ";" and one "," give ","; between ";" and tab, equal counts give
  // ";".
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

class CsvRows {
 public:
  CsvRows(SourceRecordSink& sink, ImportProgress& progress) : sink_(sink), progress_(progress) {}

  static void end_of_field(void* field, std::size_t length, void* rows) {
    static_cast<CsvRows*>(rows)->field(static_cast<const char*>(field), length);
  }
  static void end_of_row(int, void* rows) { static_cast<CsvRows*>(rows)->row(); }

  std::int64_t rows() const { return rows_; }
  // A fault met in a callback, which libcsv cannot stop: raised after it.
  const std::string& fault() const { return fault_; }

 private:
  void field(const char* bytes, std::size_t length) {
    // With CSV_EMPTY_IS_NULL an empty field without quotes arrives as a null pointer.
    fields_.emplace_back(bytes == nullptr ? "" : std::string(bytes, length));
  }

  void row() {
    ++rows_;
    // Emptied before any return below, so that the next row starts without fields left over from
    // this one.
    std::vector<std::string> fields = std::move(fields_);
    fields_.clear();
    if (!fault_.empty()) return;
    const std::string origin = "row " + std::to_string(rows_);
    for (const std::string& field : fields)
      if (!is_well_formed_utf8(field))
        return fail(origin + ": text that is not UTF-8; save the file as UTF-8");
    if (header_.empty()) {
      header_ = fields;
      sink_.fields_named(header_);
      for (const std::string& name : header_) keys_.push_back(csv_field_key(name));
      return;
    }
    if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); }))
      return;
    // Surplus empty fields at the end are dropped: under a header of 3, the row a,b,c,, is cut
    // from 5 fields to 3, while a,b,c,,x keeps its 5 and fails below.
    if (fields.size() > header_.size() &&
        std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(header_.size()), fields.end(),
                    [](const std::string& f) { return f.empty(); }))
      fields.resize(header_.size());
    if (fields.size() != header_.size())
      return fail(origin + ": " + std::to_string(fields.size()) +
                  " fields, where the header row has " + std::to_string(header_.size()));
    SourceRecord record;
    record.origin = origin;
    for (std::size_t i = 0; i < fields.size(); ++i) record.add(keys_[i], std::move(fields[i]));
    sink_.take(record);
    // The header row is not counted.
    progress_.read_so_far(rows_ - 1, 0);
  }

  void fail(std::string fault) { fault_ = std::move(fault); }

  SourceRecordSink& sink_;
  ImportProgress& progress_;
  std::vector<std::string> header_;
  std::vector<std::string> keys_;
  std::vector<std::string> fields_;
  std::int64_t rows_ = 0;
  std::string fault_;
};

// libcsv's parser, freed however the reading ends.
class CsvParser {
 public:
  CsvParser() {
    // CSV_STRICT makes a misplaced quote an error, and CSV_STRICT_FINI does the same for a quoted
    // field still open at the end.
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_EMPTY_IS_NULL) != 0)
      throw SourceFault("no memory for the CSV parser");
  }
  ~CsvParser() { csv_free(&parser_); }
  CsvParser(const CsvParser&) = delete;
  CsvParser& operator=(const CsvParser&) = delete;
  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

std::size_t line_at(std::string_view text, std::size_t offset) {
  return 1 + static_cast<std::size_t>(std::count(
                 text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

void read_csv(std::string_view text, SourceRecordSink& sink, ImportProgress& progress) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
    throw SourceFault("saved in UTF-16: save it as UTF-8");
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvParser parser;
  csv_set_delim(parser.get(), separator_of(text));
  CsvRows rows(sink, progress);
  const std::size_t parsed = csv_parse(parser.get(), text.data(), text.size(),
                                       CsvRows::end_of_field, CsvRows::end_of_row, &rows);
  if (!rows.fault().empty()) throw SourceFault(rows.fault());
  // csv_parse stops early on an error, so fewer bytes parsed than given means a fault, in the row
  // after the last one ended.
  if (parsed != text.size())
    throw SourceFault(
        "row " + std::to_string(rows.rows() + 1) + " (line " +
        std::to_string(line_at(text, parsed)) + "): " + csv_strerror(csv_error(parser.get())) +
        ": a quote inside a field that is not in quotes, or text after a closing quote");
  if (csv_fini(parser.get(), CsvRows::end_of_field, CsvRows::end_of_row, &rows) != 0)
    throw SourceFault("cut short: row " + std::to_string(rows.rows() + 1) +
                      " ends inside a field in quotes");
  // Looked at again because csv_fini ends a last row that has no line end, and that callback may
  // have stored a fault of its own.
  if (!rows.fault().empty()) throw SourceFault(rows.fault());
  if (rows.rows() == 0) throw SourceFault("empty: no header row");
}

}  // namespace kyn
