// The import reads the whole source before it writes anything: a source
// that fails half way leaves the list as it was.
#include "lists/import/import_run.h"

#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "lists/import/csv_source.h"
#include "lists/import/field_mapping.h"
#include "lists/import/ldap_source.h"
#include "lists/import/ldif_source.h"
#include "lists/import/list_changes.h"
#include "lists/import/list_order.h"
#include "lists/import/list_person.h"
#include "lists/import/list_text.h"
#include "lists/import/source_kind.h"
#include "lists/import/todays_list.h"
#include "lists/import/vcard_source.h"
#include "lists/list_conversion.h"
#include "lists/list_location.h"
#include "lists/set_files.h"
#include "lists/settings_writer.h"
#include "lists/text_list_reader.h"
#include "records/file_set.h"
#include "records/record_file.h"
#include "records/regular_file_reader.h"
#include "text/ascii_case.h"
#include "text/cp437.h"

namespace kyn {
namespace {

namespace fs = std::filesystem;

// Room made at once for a list of this many people: a big one grows its
// table of addresses a few times, not a dozen.
constexpr std::size_t kPeopleExpected = 16 * 1024;

std::string people(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " person" : " people");
}

// The departments a code the table does not know is given, in the order
// the source first gives them.
struct UnknownCode {
  std::vector<std::string> names;
  std::int64_t people = 0;
};

// Each record of the source made a person of the list and put in its
// place, or left out with a notice; the notices are told once the source
// is read whole, so that a source read again from its start tells each
// once.
class PersonCollector final : public SourceRecordSink {
 public:
  // `shown_source`: what a notice names the source by before a record's
  // place in it ("people.csv: row 4"); a DN needs none.
  PersonCollector(std::string shown_source, const FieldMapping& mapping, const Settings& settings,
                  const Collation& collation)
      : shown_source_(std::move(shown_source)),
        mapping_(mapping),
        settings_(settings),
        order_(collation) {
    first_origin_.reserve(kPeopleExpected);
  }

  // The names are brought to csv_field_key's form and compared exactly, so this fits a CSV
  // mapping, whose fields are in that form too. For "E-mail Address" the key "emailaddress" is
  // found among the address fields.
  void fields_named(std::span<const std::string> names) override {
    std::set<std::string> keys;
    for (const std::string& name : names) keys.insert(csv_field_key(name));
    const auto named = [&](const std::vector<std::string>& part) {
      return std::any_of(part.begin(), part.end(),
                         [&](const std::string& field) { return keys.contains(field); });
    };
    std::string header;
    for (const std::string& name : names) header += (header.empty() ? "" : ", ") + name;
    if (!named(mapping_.address))
      throw SourceFault(
          "the header row names no column of addresses (mail, email, e-mail "
          "address or address; [import] address names another): it holds " +
          header);
    // One of the three is enough, as map_record can make a name of a surname, a display name or a
    // given name alone.
    if (!named(mapping_.surname) && !named(mapping_.name) && !named(mapping_.given_name))
      throw SourceFault(
          "the header row names no column of names (surname, last name, name ...; "
          "[import] surname or name names another): it holds " +
          header);
  }

  // A record passes the mapping, the making of a list entry, the check for a repeated address and
  // the check of its department code, in that order, and goes into order_ only after the last. A
  // record that is no person leaves no trace; one that fails any of the first three gets its own
  // notice, while an unknown code is gathered in unknown_ and told later in one sum.
  void take(const SourceRecord& record) override {
    MappedRecord mapped = map_record(record, mapping_);
    if (!mapped.is_person) return;
    if (!mapped.left_out.empty()) return leave_out(record, mapped.person.name, mapped.left_out);
    // Noted before the move below, after which the text in mapped.person can no longer be relied
    // on.
    const bool names_a_department = !mapped.person.department.empty();
    ListPersonMade made =
        make_list_person(std::move(mapped.person), settings_.departments, glyphs_);
    if (!made.left_out.empty()) return leave_out(record, made.person.name, made.left_out);
    // Addresses that differ only in the case of A-Z count as the same, and the person taken first
    // keeps theirs.
    const std::string folded = fold_ascii_case(made.person.address);
    if (const auto first = first_origin_.find(folded); first != first_origin_.end())
      return leave_out(record, made.person.name,
                       "the address " + made.person.address + " again, first at " + first->second);
    if (made.cut)
      notices_.push_back(where(record, made.person.name) +
                         "the entry line is cut to 80 characters");
    if (!known(made.person.code)) {
      UnknownCode& unknown = unknown_[made.person.code];
      ++unknown.people;
      if (names_a_department && std::find(unknown.names.begin(), unknown.names.end(),
                                          made.person.department) == unknown.names.end())
        unknown.names.push_back(made.person.department);
      if (!settings_.import_keeps_unknown_departments) {
        ++left_out_;
        return;
      }
    }
    // Only a person who is kept claims the address. One left out above for an unknown code does
    // not, so a later record with the same address can still be taken.
    first_origin_.emplace(folded, record.origin);
    order_.add(std::move(made.person));
  }

  // Forgets what the records gave so far. first_origin_ has to go with the people, or each person
  // read again would be left out as a repeat of themselves. known_codes_ stays, since its answers
  // rest on the settings' table and not on the source.
  void start_over() override {
    order_.clear();
    first_origin_.clear();
    unknown_.clear();
    notices_.clear();
    left_out_ = 0;
  }

  std::vector<ListPerson> take_people() { return order_.take_in_order(); }
  const std::vector<std::string>& notices() const { return notices_; }
  std::int64_t left_out() const { return left_out_; }
  const std::map<std::string, UnknownCode>& unknown_codes() const { return unknown_; }

 private:
  // Whether the table knows `code`, asked once for each code.
  bool known(const std::string& code) {
    const auto found = known_codes_.find(code);
    if (found != known_codes_.end()) return found->second;
    return known_codes_.emplace(code, settings_.departments.knows(cp437::from_utf8(code)))
        .first->second;
  }

  // For a row of a CSV file this gives "people.csv: row 4 (Berg Anna): "; the bracket falls away
  // when no name is known.
  std::string where(const SourceRecord& record, const std::string& name) const {
    return shown_source_ + record.origin + (name.empty() ? "" : " (" + name + ")") + ": ";
  }

  void leave_out(const SourceRecord& record, const std::string& name, const std::string& why) {
    ++left_out_;
    notices_.push_back(where(record, name) + why + "; left out");
  }

  std::string shown_source_;
  // References, not copies: the mapping and the settings have to outlive the collector, as they do
  // in run_import.
  const FieldMapping& mapping_;
  const Settings& settings_;
  GlyphFitting glyphs_;
  ListOrder order_;
  std::vector<std::string> notices_;
  std::unordered_map<std::string, std::string> first_origin_;  // by the address, A-Z lowered
  std::map<std::string, UnknownCode> unknown_;
  std::unordered_map<std::string, bool> known_codes_;
  std::int64_t left_out_ = 0;
};

// A source file read whole, before its reader sees it: std::system_error
// naming it when it cannot be read.
std::string whole_file(const std::string& path) {
  return RegularFileReader(path).read_rest();
}

void read_source(SourceKind kind, const std::string& source, const Settings& settings,
                 const FieldMapping& mapping, SourceRecordSink& sink, ImportProgress& progress) {
  switch (kind) {
    // Only a directory is told which fields are wanted, hence mapped_fields here. The other kinds
    // are files, read whole before parsing starts, so one that cannot be read fails before the
    // sink has been given a record.
    case SourceKind::kLdap: {
      const DirectoryAccess access{settings.import_bind_dn, settings.import_password_file,
                                   settings.import_sasl_mechanism, settings.import_ca_file,
                                   settings.import_start_tls};
      return read_ldap_source(source, access, mapped_fields(mapping), sink, progress);
    }
    case SourceKind::kLdif:
      return read_ldif(whole_file(source), sink, progress);
    case SourceKind::kCsv:
      return read_csv(whole_file(source), sink, progress);
    case SourceKind::kVcard:
      return read_vcards(whole_file(source), sink, progress);
  }
}

// The codes the table does not know, told with lines for [departments].
void tell_unknown_codes(const PersonCollector& collector, const Settings& settings,
                        ImportReport& report) {
  const auto& unknown = collector.unknown_codes();
  if (unknown.empty()) return;
  std::int64_t their_people = 0;
  std::string lines;
  for (const auto& [code, seen] : unknown) {
    their_people += seen.people;
    // The first name seen becomes the value and up to three more follow as a comment: for Sales,
    // Verkauf and Vertrieb the line offers Sales and mentions the other two. A fifth name and
    // those after it are not shown.
    lines += toml_key(code) + " = " + toml_string(seen.names.empty() ? "" : seen.names.front());
    if (seen.names.empty()) lines += "  # the source names no department for it";
    for (std::size_t i = 1; i < seen.names.size() && i < 4; ++i)
      lines += (i == 1 ? "  # also given: " : ", ") + toml_string(seen.names[i]);
    lines += "\n";
  }
  const std::size_t codes = unknown.size();
  report.notice(std::to_string(codes) +
                (codes == 1 ? " department code the department table does not know"
                            : " department codes the department table does not know") +
                ", of " + people(their_people) +
                (settings.import_keeps_unknown_departments
                     ? ", who are kept"
                     : ", who are left out ([import] keep_unknown_departments)") +
                "; lines for [departments]:");
  report.settings_lines(lines);
}

// The records the conversion makes of the text list at `path`.
class RecordsInMemory final : public TextListLines {
 public:
  void take_line(const TextListLine& line) override {
    // Padded with blanks to the length of a record, so that the bytes can be compared with a list
    // file as a whole; the text has to fit into a record for the count of blanks to hold.
    bytes += line.text;
    bytes.append(RecordFile::kRecordLength - line.text.size(), ' ');
  }
  std::string bytes;
};

bool list_file_made_from(const fs::path& text_list, const fs::path& list_file) {
  const std::optional<std::string> records =
      RegularFileReader::whole_file_if_there(resolve_file_name(list_file.string()));
  if (!records) return false;
  RecordsInMemory converted;
  read_text_list(resolve_file_name(text_list.string()), converted);
  return converted.bytes == *records;
}

std::string counts(const ListChanges& changes) {
  return std::to_string(changes.added) + " added, " + std::to_string(changes.removed) +
         " removed, " + std::to_string(changes.changed) + " changed, " +
         std::to_string(changes.unchanged) + " unchanged";
}

// Where the settings name the source, a file's relative name is taken
// from the settings file's own directory, as the list's directory is.
std::string source_in_force(const ImportRequest& request, const Settings& settings) {
  if (!request.source.empty()) return request.source;
  if (settings.import_source.empty())
    throw ImportWithoutSource(
        "no source to import: name one (kyn-list --import SOURCE) or set [import] source in "
        "the settings");
  const std::optional<SourceKind> kind = source_kind(settings.import_source);
  const fs::path named = settings.import_source;
  // An LDAP URL is not a path and stays as written. With settings read from /etc/kyn/list.toml,
  // "people.csv" becomes "/etc/kyn/people.csv"; settings without a file of their own leave the
  // name as it is.
  if (kind != SourceKind::kLdap && named.is_relative() && !settings.source.empty())
    return (settings.source.parent_path() / named).string();
  return settings.import_source;
}

}  // namespace

// Reads today's list and the source, builds the new text in memory and compares the two before a
// file is touched. From there one of three ways is taken: a dry run reports and stops, a text
// equal byte for byte leads at most to a new list file, and a changed text is written together
// with the list file made from it. A refusal that is not forced ends each of them with
// ImportFailed.
ImportOutcome run_import(const ImportRequest& request, const Settings& settings,
                         ImportReport& report, ImportProgress& progress, TurnObserver* turn) {
  const std::string source = source_in_force(request, settings);
  const std::optional<SourceKind> kind = source_kind(source);
  if (!kind)
    throw ImportFailed(source + ": cannot tell what it is: the import reads " +
                       std::string(kSourceKinds));
  const Collation collation(settings.import_locale);
  const ListLocation location = locate_list(settings.list_directory);
  const TodaysList today = read_todays_list(resolve_file_name(location.text_list.string()));

  const FieldMapping mapping = field_mapping(*kind, settings);
  PersonCollector collector(*kind == SourceKind::kLdap ? "" : source + ": ", mapping, settings,
                            collation);
  try {
    read_source(*kind, source, settings, mapping, collector, progress);
  } catch (const SourceFault& fault) {
    // The notices gathered before the fault are not told, as they are reported only after a full
    // read. Errors of other kinds, such as a file that cannot be read, pass through unchanged.
    throw ImportFailed(source + ": " + fault.what() + "; nothing is written");
  }
  for (const std::string& notice : collector.notices()) report.notice(notice);
  tell_unknown_codes(collector, settings, report);
  const std::vector<ListPerson> imported = collector.take_people();

  ListLayout layout;
  if (today.present) {
    layout.utf8 = today.utf8;
    layout.line_end = today.line_end;
    layout.closing = today.closing;
  }
  if (today.heading) {
    layout.heading = *today.heading;
  } else {
    if (today.present)
      report.notice(location.text_list.string() + ": " + today.no_heading +
                    ", so the heading is made from the settings' contact");
    // encoded_lines is given the layout, so the encoding and line end of today's list have to be
    // set in it before this.
    layout.heading = encoded_lines(heading_from_settings(settings), layout);
  }
  const std::string text = list_text(layout, imported);
  const ListChanges changes = compare_lists(today.people, imported);
  // Stricter than an empty list of changes: the same people in another order, or under another
  // heading, still make a different text. A list that is not there never counts as unchanged.
  const bool text_unchanged = today.present && text == today.bytes;

  const auto count = static_cast<std::int64_t>(imported.size());
  const auto today_count = static_cast<std::int64_t>(today.people.size());
  // Doubling the count avoids the rounding of a halved one: with 101 people today, 50 are refused
  // (100 < 101) and 51 pass. No people at all is refused even where today's list is empty.
  std::string refusal;
  if (count == 0)
    refusal = source + " gives no people" +
              (*kind == SourceKind::kLdap
                   ? " (an LDAP URL that names no scope searches its base entry alone: "
                     "ldap://HOST/BASE??sub?FILTER searches below it)"
                   : "");
  else if (count * 2 < today_count)
    refusal = source + " gives " + people(count) + ", fewer than half of the " +
              std::to_string(today_count) + " in " + location.text_list.string();
  if (!refusal.empty() && !request.force)
    refusal += ": nothing is written (--force writes it all the same)";
  else
    refusal.clear();

  if (request.dry_run) {
    // The changes are listed before a refusal is thrown, so that a dry run of a refused source
    // still shows what it would do.
    for (const ListChange& change : changes.changes) report.answer(change_line(change));
    // Both files have to match: the same text beside a list file that is missing or differs still
    // counts as a change, as a real run would make that file afresh.
    const bool nothing =
        text_unchanged && list_file_made_from(location.text_list, location.shared_list);
    if (!refusal.empty()) throw ImportFailed(refusal);
    if (nothing) {
      report.answer("nothing would change: " + people(count) + " in " + source + ", as in " +
                    location.text_list.string());
      return ImportOutcome::kWouldChangeNothing;
    }
    report.answer(counts(changes) +
                  (changes.changes.empty() && !text_unchanged
                       ? " (the list's text changes: its order, heading or "
                         "layout)"
                       : "") +
                  ": " + people(count) + " from " + source + "; nothing written (--dry-run)");
    return ImportOutcome::kWouldChange;
  }
  if (!refusal.empty()) throw ImportFailed(refusal);

  if (text_unchanged) {
    if (list_file_made_from(location.text_list, location.shared_list)) {
      report.answer("nothing changed: " + people(count) + " in " + location.text_list.string() +
                    ", which is left as it was, and " + location.shared_list.string() + " too");
      return ImportOutcome::kUnchanged;
    }
    // Only the list file is in the set, converted from the text already in place, which is not
    // rewritten.
    ReplacementSet files(set_file_names());
    ReplacementFile& list = files.add(location.shared_list.string());
    const std::int32_t records =
        convert_text_list(resolve_file_name(location.text_list.string()), list);
    files.commit(turn);
    report.answer("nothing changed in " + location.text_list.string() + "; " +
                  std::to_string(records) + " records in " + location.shared_list.string() +
                  ", made afresh");
    return ImportOutcome::kWritten;
  }

  // KYN-LIST.RND is renamed into place first: a reader between the two
  // renames finds a list file newer than its text, which is not taken for
  // one made before its text changed.
  ReplacementSet files(set_file_names());
  ReplacementFile& list = files.add(location.shared_list.string());
  ReplacementFile& text_list = files.add(location.text_list.string());
  text_list.write(text);
  // The conversion below reads the text back from its temporary file, not from `text`, so the
  // whole of it has to be there first. The list's own name cannot be used for that, as the old
  // text stands under it until the commit.
  text_list.send_to_disk();
  const std::int32_t records = convert_text_list(text_list.temporary_path(), list);
  files.commit(turn);
  report.answer(counts(changes) + ": " + people(count) + " in " + location.text_list.string() +
                ", " + std::to_string(records) + " records in " + location.shared_list.string());
  return ImportOutcome::kWritten;
}

}  // namespace kyn
