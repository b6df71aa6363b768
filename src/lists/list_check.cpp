// The check runs in one pass beside the reading of the list, one line of
// look-back: an entry line is judged by the line after it, an address by
// the line before it. The census's own reading of a code and a name
// (lists/census_address.h) decides what the census will name.
#include "lists/list_check.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "lists/ascii_address.h"
#include "lists/census_address.h"
#include "lists/list_conversion.h"
#include "lists/list_encoding.h"
#include "lists/list_entry.h"
#include "lists/mail_address.h"
#include "lists/text_list_reader.h"
#include "records/record_file.h"
#include "text/ascii_case.h"
#include "text/cp437.h"
#include "text/utf8_text.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// Lines 1-23 are the list's first page, its heading: the census counts
// from line 24 on.
constexpr std::int32_t kHeadingLines = 23;

std::string quoted(std::string_view cp437_text) {
  std::string text = "\"";
  text += cp437::to_utf8(cp437_text);
  text += '"';
  return text;
}

// A character named in a message is shown as itself only when it is one a
// terminal draws on its own: no control character, no mark that reorders or
// hides text, and no combining mark, which would join the quote before it.
bool drawn_as_itself(char32_t c) {
  if (c < 0xA0 || is_escaped_character(c) || is_combining_mark(c)) return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F))
    return false;
  return !(c >= 0xFFF0 && c <= 0xFFFF);
}

std::string character_name(char32_t c) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
  if (!drawn_as_itself(c)) return number;
  std::string utf8;
  append_utf8(utf8, c);
  return "\"" + utf8 + "\" (" + number + ")";
}

// The line each address was first on, the addresses (folded to lower case)
// kept one after the other in one block, each after a byte of its length
// (a line keeps at most 80), and found through a table of open slots of 16
// bytes: a list of half a million addresses costs a few allocations, and a
// look-up mostly one slot. A slot's place follows from its 32-bit tag of
// the address's hash alone, so the table grows without reading the
// addresses again.
class FirstLines {
 public:
  // The line `address` was first on, or nothing when this is its first.
  std::optional<std::int32_t> first_or_add(std::string_view address, std::int32_t line) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const auto tag = static_cast<std::uint32_t>(std::hash<std::string_view>{}(address)) | 1;
    for (std::size_t i = place_of(tag);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.tag == 0) {
        slot = {tag, line, addresses_.size()};
        addresses_ += static_cast<char>(address.size());
        addresses_ += address;
        ++used_;
        return std::nullopt;
      }
      if (slot.tag == tag && address_at(slot.at) == address) return slot.line;
    }
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;  // 0: a free slot
    std::int32_t line = 0;
    std::size_t at = 0;  // of the length byte in `addresses_`
  };

  // The top bits of the tag mixed, as many as the table has places.
  std::size_t place_of(std::uint32_t tag) const {
    return static_cast<std::size_t>((tag * 0x9E3779B97F4A7C15ULL) >> (64 - place_bits_));
  }

  std::string_view address_at(std::size_t at) const {
    return std::string_view(addresses_).substr(at + 1, static_cast<std::uint8_t>(addresses_[at]));
  }

  void grow() {
    place_bits_ = slots_.empty() ? 10 : place_bits_ + 1;
    std::vector<Slot> old(std::size_t{1} << place_bits_);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.tag == 0) continue;
      std::size_t i = place_of(slot.tag);
      while (slots_[i].tag != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }

  std::string addresses_;
  std::vector<Slot> slots_;
  int place_bits_ = 0;
  std::size_t used_ = 0;
};

bool control_character(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// An address line without the blanks and control characters around its
// text, which have findings of their own.
std::string_view address_text(std::string_view line) {
  const auto outside = [](char c) { return c == ' ' || control_character(c); };
  while (!line.empty() && outside(line.front())) line.remove_prefix(1);
  while (!line.empty() && outside(line.back())) line.remove_suffix(1);
  return line;
}

// What a control character looks like on the screens.
std::string shown_as(char c) {
  return c == '\0' ? std::string("a blank") : quoted(std::string_view(&c, 1));
}

class ListChecker final : public TextListLines {
 public:
  ListChecker(const DepartmentTable* departments, ListFindings& findings)
      : findings_(findings), judges_codes_(departments != nullptr) {
    if (departments != nullptr)
      for (const Department& row : departments->rows()) known_codes_.insert(row.code);
  }

  void take_line(const TextListLine& line) override {
    const std::int32_t n = line.number;
    if (previous_is_entry_ && line.text.find('@') == std::string_view::npos)
      entry_without_address(n - 1);
    if (line.length > RecordFile::kRecordLength)
      found(n, "a line of " + std::to_string(line.length) +
                   " characters: the conversion keeps the first 80");
    if (!line.missing_glyphs.empty()) missing_glyphs(n, line.missing_glyphs);
    control_characters(n, line.text);
    if (n <= kHeadingLines) {
      if (line.text.find('@') != std::string_view::npos)
        found(n, "an address in the heading (lines 1-23), which the census does not count");
    } else {
      check_entry_line(n, line.text);
    }
    previous_.assign(line.text);
    previous_is_entry_ = n > kHeadingLines && line.text.find(',') != std::string_view::npos &&
                         line.text.find('@') == std::string_view::npos;
  }

  // The last line may be an entry with nothing after it.
  void finish(std::int32_t lines) {
    if (previous_is_entry_) entry_without_address(lines);
  }

  // The list as a whole: its encoding before its lines, its length after.
  void found_in_list(const std::string& message) {
    ++count_;
    findings_.found_in_list(message);
  }

  void found(std::int32_t line, const std::string& message) {
    ++count_;
    findings_.found(line, message);
  }

  std::int64_t count() const { return count_; }

 private:
  // A tab or another control character in a line (C0, DEL) is kept by
  // every file made from it: an address indented with a tab reaches a
  // mail's CC line with the tab. Lines end at LF, and a Ctrl-Z ends the
  // text, so neither is met here; a CR that ends no line is.
  void control_characters(std::int32_t line, std::string_view text) {
    std::string controls;
    for (const char c : text)
      if (control_character(c) && controls.find(c) == std::string::npos) controls += c;
    if (controls.empty()) return;
    if (controls == "\t") {
      found(line, "a tab, which the screens show as " + shown_as('\t') +
                      " and the files keep, a mail too: put blanks in its place");
    } else if (controls == "\r") {
      const std::string shown = shown_as('\r');
      found(line,
            "a CR that ends no line (a line ends at CR LF or LF), which the screens show as " +
                shown + " and the files keep: remove it, or end the line there");
    } else if (controls.size() == 1) {
      found(line, "a control character " + character_name(static_cast<char32_t>(controls[0])) +
                      ", which the screens show as " + shown_as(controls[0]) +
                      " and the files keep: remove it");
    } else {
      std::string names;
      for (const char c : controls)
        names += (names.empty() ? "" : ", ") + character_name(static_cast<char32_t>(c));
      found(line, "control characters " + names +
                      ", which the screens show as signs and the files keep: remove them");
    }
  }

  void entry_without_address(std::int32_t line) {
    found(line, "an entry line (a comma, no \"@\") without an address line after it");
  }

  void missing_glyphs(std::int32_t line, std::span<const char32_t> glyphs) {
    std::vector<char32_t> named;
    std::string names;
    for (const char32_t c : glyphs) {
      if (std::find(named.begin(), named.end(), c) != named.end()) continue;
      named.push_back(c);
      if (!names.empty()) names += ", ";
      names += character_name(c);
    }
    found(line, names + (named.size() == 1 ? " is not in code page 437 and becomes \"?\""
                                           : " are not in code page 437 and become \"?\""));
  }

  void check_entry_line(std::int32_t n, std::string_view text) {
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos) return;
    const std::string_view address = address_text(text);
    if (address.find(' ') != std::string_view::npos)
      found(n, "a blank inside the address " + quoted(address));
    check_mail_forms(n, text);
    const std::size_t period = text.find('.', at + 1);
    if (period == std::string_view::npos) {
      found(n, "no \".\" after the \"@\": the address names no department code");
    } else {
      // Found by the extraction and counted by the census with A-Z in
      // either case.
      const std::string_view code = text.substr(at + 1, period - at - 1);
      folded_code_.assign(code);
      for (char& c : folded_code_) c = to_ascii_lower(c);
      if (judges_codes_ && !known_codes_.contains(folded_code_))
        found(n, "department code " + quoted(code) + " is not in the department table");
      check_department_name(n, text);
    }
    check_repeated(n, address);
  }

  // Each word of the line that holds "@", as addresses_in takes them,
  // in one pass and without a list of them made for every line.
  void check_mail_forms(std::int32_t n, std::string_view line) {
    std::size_t start = 0;
    bool holds_at = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
      if (i < line.size() && !is_address_separator(line[i])) {
        holds_at = holds_at || line[i] == '@';
        continue;
      }
      if (holds_at) check_mail_form(n, line.substr(start, i - start));
      start = i + 1;
      holds_at = false;
    }
  }

  // Mail programs refuse a domain with no ASCII form, and a mutt alias
  // that holds one with it; a domain that is no dot-atom they misread
  // ("kyn.(example)" as "kyn." and a comment). The formats leave out such
  // an address. A control character has a finding of its own.
  void check_mail_form(std::int32_t n, std::string_view address) {
    bool ascii = true;
    for (const char c : address) {
      if (control_character(c)) return;
      ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    // Most addresses are ASCII, the same in UTF-8.
    if (!ascii) utf8_.assign(cp437::to_utf8(address));
    const std::string_view utf8 = ascii ? address : std::string_view(utf8_);
    const std::optional<std::string> fault = mail_address_fault(utf8);
    if (!fault) return;
    if (ascii_domain_fault(utf8.substr(utf8.rfind('@') + 1)))
      found(n, "the address " + quoted(address) + ": " + *fault +
                   "; mail programs refuse it, and the mutt aliases and the LDIF leave it out");
    else
      found(n, "the address " + quoted(address) + ": " + *fault +
                   ", and the mutt aliases leave it out");
  }

  // The census names a department from the line before its first address;
  // without a comma there it leaves that address out, and names the
  // department at a later address if it can.
  void check_department_name(std::int32_t n, std::string_view text) {
    if (department_name(previous_)) {
      if (take_department_code(text, code_)) named_codes_.insert(code_);
      return;
    }
    take_department_code(text, code_);
    const bool named = named_codes_.contains(code_);
    found(n, std::string("the line before holds no comma, so no department name for this address") +
                 (named ? "" : "; the census leaves it out"));
  }

  void check_repeated(std::int32_t n, std::string_view address) {
    folded_.assign(address);
    for (char& c : folded_) c = to_ascii_lower(c);
    if (const std::optional<std::int32_t> first = first_lines_.first_or_add(folded_, n))
      found(n,
            "the address " + quoted(address) + " again, first on line " + std::to_string(*first));
  }

  ListFindings& findings_;
  bool judges_codes_;
  std::unordered_set<std::string_view> known_codes_;  // views of the table's own rows
  std::string folded_code_;
  std::unordered_set<std::string> named_codes_;  // as the census lowers them
  FirstLines first_lines_;
  std::string folded_;
  std::string utf8_;  // an address beyond ASCII, in UTF-8
  std::string previous_;
  bool previous_is_entry_ = false;
  std::string code_;
  std::int64_t count_ = 0;
};

std::string encoding_finding(const ListEncodingGuess& guess) {
  switch (guess.encoding) {
    case ListEncoding::kAsRead:
      break;
    case ListEncoding::kLatin1: {
      std::string latin1;
      for (const char c : guess.word) append_utf8(latin1, static_cast<unsigned char>(c));
      return "the list looks saved in Latin-1 (ISO 8859-1), which is read as code page 437: \"" +
             latin1 + "\" on line " + std::to_string(guess.line) + " shows as \"" +
             cp437::to_utf8(guess.word) + "\"; save it as UTF-8";
    }
    case ListEncoding::kUtf16LittleEndian:
    case ListEncoding::kUtf16BigEndian:
      return std::string("the list is saved in UTF-16 (") +
             (guess.encoding == ListEncoding::kUtf16LittleEndian ? "little" : "big") +
             "-endian), which is read byte by byte as code page 437, a blank beside every "
             "letter; save it as UTF-8";
  }
  return {};
}

}  // namespace

std::int64_t check_text_list(const std::filesystem::path& text_path,
                             const DepartmentTable* departments, ListFindings& findings) {
  ListChecker checker(departments, findings);
  const ListEncodingGuess encoding = guess_list_encoding(text_path);
  if (encoding.encoding != ListEncoding::kAsRead) checker.found_in_list(encoding_finding(encoding));
  // Every line of a UTF-16 list would be a finding of its own.
  if (encoding.encoding == ListEncoding::kUtf16LittleEndian ||
      encoding.encoding == ListEncoding::kUtf16BigEndian)
    return checker.count();
  std::optional<EarlyEndOfText> early_end;
  const std::int32_t lines = read_text_list(text_path, checker, &early_end);
  checker.finish(lines);
  if (early_end)
    checker.found(early_end->line,
                  "a Ctrl-Z, which ends the text: the conversion leaves out " +
                      (early_end->lines_after == 1
                           ? std::string("the line")
                           : "the " + std::to_string(early_end->lines_after) + " lines") +
                      " after it; remove the Ctrl-Z");
  if (lines < kFewestListLines)
    checker.found_in_list(std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                          ": the screens and commands need a list of more than " +
                          std::to_string(kFewestListLines - 1) +
                          " lines; blank lines added at its end make it long enough");
  return checker.count();
}

}  // namespace kyn
