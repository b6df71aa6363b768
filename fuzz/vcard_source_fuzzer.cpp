// Any bytes as a file of vCards, read by the program's own reader: it never
// fails in any other way than a SourceFault, every value it gives is UTF-8,
// and every person the field mapping and the list make of a card is an
// entry the list check takes: characters of code page 437 alone, an entry
// line and an address line of at most 80 characters, no "@" in the entry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lists/import/field_mapping.h"
#include "lists/import/list_person.h"
#include "lists/import/vcard_source.h"
#include "lists/settings.h"
#include "text/utf8_text.h"

namespace {

std::size_t utf8_characters(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    char32_t c = 0;
    const std::size_t length = kyn::utf8_character(text, c);
    if (length == 0) std::abort();
    text.remove_prefix(length);
    ++count;
  }
  return count;
}

class CheckedPeople final : public kyn::SourceRecordSink {
 public:
  void take(const kyn::SourceRecord& record) override {
    for (const kyn::SourceField& field : record.fields)
      for (const std::string& value : record.values_of(field.name)) utf8_characters(value);
    kyn::MappedRecord mapped = kyn::map_record(record, mapping_);
    if (!mapped.is_person || !mapped.left_out.empty()) return;
    const kyn::ListPersonMade made =
        kyn::make_list_person(std::move(mapped.person), settings_.departments, glyphs_);
    if (!made.left_out.empty()) return;
    const std::string line = made.person.entry_line();
    if (!kyn::fits_code_page(line) || !kyn::fits_code_page(made.person.address)) std::abort();
    if (utf8_characters(line) > 80 || utf8_characters(made.person.address) + 3 > 80) std::abort();
    if (line.find('@') != std::string::npos) std::abort();
  }
  void start_over() override {}

 private:
  kyn::Settings settings_;
  kyn::FieldMapping mapping_ = kyn::field_mapping(kyn::SourceKind::kVcard, settings_);
  kyn::GlyphFitting glyphs_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static CheckedPeople* people = new CheckedPeople;  // ICU's transliterator made once
  kyn::QuietImportProgress quiet;
  try {
    kyn::read_vcards(text, *people, quiet);
  } catch (const kyn::SourceFault&) {
  }
  return 0;
}
