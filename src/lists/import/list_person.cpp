/*
 * Makes one source record into a person whose two lines fit the list, or gives the reason to leave
 * them out. make_list_person takes the address as it stands or not at all, while name and
 * department are fitted to the code page and then cut to the line. Text is walked by
 * utf8_character throughout, where a length of 0 means bytes that are not UTF-8.
 */
#include "lists/import/list_person.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "lists/import/glyph_bytes.h"
#include "text/ascii_case.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

constexpr std::size_t kLineLength = 80;
constexpr std::string_view kAddressIndent = "   ";

// A glyph the list may hold: none of a control character (the PC's
// smileys and arrows stand for those, and the check names them).
bool has_list_glyph(char32_t c) {
  const std::optional<std::uint8_t> byte = glyph_byte(c);
  return byte && *byte >= 0x20 && *byte != 0x7F;
}

std::size_t characters(std::string_view utf8) {
  std::size_t count = 0;
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = utf8_character(utf8, c);
    // A byte that is not UTF-8 counts as one character; stepping over it keeps the loop from
    // standing still.
    utf8.remove_prefix(length == 0 ? 1 : length);
    ++count;
  }
  return count;
}

// The first `wanted` characters of `utf8`, without a blank at the end.
std::string first_characters(std::string_view utf8, std::size_t wanted) {
  std::string out;
  // Counts characters, not bytes, so a letter of several bytes is never split. Blanks at the end
  // go after the count, so the result may be shorter than wanted.
  for (std::size_t n = 0; n < wanted && !utf8.empty(); ++n) {
    char32_t c = 0;
    const std::size_t length = utf8_character(utf8, c);
    out.append(utf8.substr(0, length == 0 ? 1 : length));
    utf8.remove_prefix(length == 0 ? 1 : length);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The code between the address's "@" and the next "."; nothing without.
std::optional<std::string> code_of(std::string_view address) {
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t period = address.find('.', at + 1);
  if (period == std::string_view::npos) return std::nullopt;
  return fold_ascii_case(address.substr(at + 1, period - at - 1));
}

}  // namespace

struct GlyphFitting::Transliteration {
  std::unique_ptr<icu::Transliterator> to_latin;
};

GlyphFitting::GlyphFitting() : transliteration_(new Transliteration) {
  UErrorCode status = U_ZERO_ERROR;
  transliteration_->to_latin.reset(
      icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
  // Without the transform fitted() still works: each character the code page lacks then becomes
  // "?".
  if (U_FAILURE(status)) transliteration_->to_latin.reset();
}

GlyphFitting::~GlyphFitting() {
  delete transliteration_;
}

std::string GlyphFitting::fitted(std::string_view utf8) const {
  if (fits_code_page(utf8)) return std::string(utf8);  // the most, by far
  std::string out;
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t length = utf8_character(utf8, c);
    if (length == 0) {  // not UTF-8: the mapping lets none through
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    const std::string_view character = utf8.substr(0, length);
    utf8.remove_prefix(length);
    if (has_list_glyph(c)) {
      out.append(character);
      continue;
    }
    std::string latin;
    if (transliteration_->to_latin) {
      // Each character is transliterated by itself, so those the list can hold stay untouched: in
      // "éł" only the second goes through ICU, and the result is "él", not "el".
      icu::UnicodeString text = icu::UnicodeString::fromUTF8(
          icu::StringPiece(character.data(), static_cast<std::int32_t>(character.size())));
      transliteration_->to_latin->transliterate(text);
      text.toUTF8String(latin);
    }
    // The replacement is checked again, as the transform can hand a character back unchanged or
    // give one the code page lacks. It may also be longer than what it replaces ("œ" gives "oe"),
    // so lines are measured only after fitting.
    if (!latin.empty() && latin != character && fits_code_page(latin))
      out += latin;
    else
      out += '?';
  }
  return out;
}

// Empty text fits; a byte that is not UTF-8 does not.
bool fits_code_page(std::string_view utf8) {
  while (!utf8.empty()) {
    char32_t c = 0;
    const std::size_t length = utf8_character(utf8, c);
    if (length == 0 || !has_list_glyph(c)) return false;
    utf8.remove_prefix(length);
  }
  return true;
}

ListPersonMade make_list_person(SourcePerson source, const DepartmentTable& table,
                                const GlyphFitting& glyphs) {
  ListPersonMade made;
  ListPerson& person = made.person;
  person.address = std::move(source.address);
  person.name = glyphs.fitted(source.name);
  // The person as filled in so far goes back with the reason, so a filled person alone does not
  // mean they were accepted; left_out tells.
  const auto leave_out = [&](std::string why) {
    made.left_out = std::move(why);
    return made;
  };
  const std::string& address = person.address;
  if (address.find(' ') != std::string::npos) return leave_out("a blank in the address");
  // An address with no "@" at all ends here too, as code_of finds nothing in it.
  const std::optional<std::string> code = code_of(address);
  if (!code) return leave_out("no \".\" after the \"@\" of the address, so no department code");
  if (address.find('@') == 0) return leave_out("an address without its local part");
  if (!fits_code_page(address))
    return leave_out("a character in the address that code page 437 lacks");
  // The indent takes 3 of the 80 characters: an address of 77 passes, one of 78 leaves the person
  // out, for it is never cut.
  if (kAddressIndent.size() + characters(address) > kLineLength)
    return leave_out("an address longer than the 77 characters its line holds");
  person.code = *code;
  person.department = std::move(source.department);
  if (person.department.empty()) {
    // The table's codes are compared as code page bytes, so the code is converted first. The first
    // row that matches wins; with none the department stays empty and the entry line ends at the
    // comma.
    const std::string code_in_list = to_code_page(person.code);
    for (std::size_t row = 0; row < table.rows().size(); ++row)
      if (table.rows()[row].code == code_in_list) {
        person.department = table.utf8_name(row);
        break;
      }
  }
  person.department = glyphs.fitted(person.department);
  // Tested after the fitting, so that an "@" the transliteration brings in is found as well.
  if (person.name.find('@') != std::string::npos ||
      person.department.find('@') != std::string::npos)
    return leave_out("an \"@\" in the name or department, which would make the line an address");
  // The department gives way first, then the name: the line holds 80.
  const std::size_t name_length = characters(person.name);
  // The 2 is for the ", " after the name, so a name may take 78 characters.
  if (name_length + 2 > kLineLength) {
    person.name = first_characters(person.name, kLineLength - 2);
    made.cut = true;
  }
  // The name is counted anew, since the cut may have dropped blanks too. It is at most 78 by now,
  // so this cannot go below zero. A name of 30 leaves 80 - 30 - 2 = 48, and a department of 60 is
  // cut to 48; a name of 78 leaves 0 and the department goes entirely.
  const std::size_t room = kLineLength - characters(person.name) - 2;
  if (characters(person.department) > room) {
    person.department = first_characters(person.department, room);
    made.cut = true;
  }
  return made;
}

}  // namespace kyn
