/*
 * Builds the bytes of an imported list and splits text into lines. heading_from_settings gives
 * lines in UTF-8, and encoded_lines brings such lines into the list's encoding with its line ends.
 * list_text copies the layout's heading and closing byte for byte and encodes only the people
 * between them, so those two must already be in the list's encoding.
 */
#include "lists/import/list_text.h"

#include "lists/import/glyph_bytes.h"
#include "lists/list_conversion.h"
#include "text/cp437.h"

namespace kyn {
namespace {

constexpr std::string_view kAddressIndent = "   ";
constexpr int kRuleLength = 79;

// The glyph is a string because a line-drawing character takes three bytes in UTF-8; 79 glyphs
// make 237 bytes here.
std::string rule(std::string_view glyph) {
  std::string line;
  for (int i = 0; i < kRuleLength; ++i) line += glyph;
  return line;
}

// A heading line: indented, so no letter begins it, an "@" spelled out,
// no longer than a record.
std::string heading_line(std::string_view text) {
  std::string line = "  ";
  for (const char c : text) {
    if (c == '@')
      line += " at ";
    else
      line += c;
  }
  return line;
}

}  // namespace

// The lines are views into `bytes`, which must outlive them. "a\r\nb" gives "a" with end 3 and "b"
// with end 4; a line end at the very end adds no empty line after it.
std::vector<RawLine> lines_of(std::string_view bytes) {
  std::vector<RawLine> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t stop = bytes.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) {
      lines.push_back({bytes.substr(at), bytes.size()});
      break;
    }
    std::size_t next = stop + 1;
    // CR LF is one line end; taken singly, its LF would give an empty line more.
    if (bytes[stop] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.push_back({bytes.substr(at, stop - at), next});
    at = next;
  }
  return lines;
}

std::vector<std::string> heading_from_settings(const Settings& settings) {
  const Contact& contact = settings.contact;
  // The contact's texts are in code page 437, while the heading stays UTF-8 until it is encoded.
  const auto utf8 = [](const std::string& cp437_text) { return cp437::to_utf8(cp437_text); };
  std::vector<std::string> lines = {
      rule("\u2550"),
      heading_line("E-MAIL DIRECTORY OF ALL EMPLOYEES"),
      heading_line(settings.organisation),
      rule("\u2550"),
      "",
      heading_line("Made from the organisation's own directory by kyn-list --import:"),
      heading_line("a change made here by hand goes at the next import."),
      "",
      heading_line("Each employee takes two lines: the name, surname first, with the"),
      heading_line("department after the comma, and below it the e-mail address."),
      "",
      heading_line("The list is kept by"),
      heading_line(utf8(contact.name)),
      heading_line(utf8(contact.unit)),
      heading_line(utf8(contact.department)),
      heading_line(utf8(contact.postal_address) +
                   (contact.country.empty() ? "" : ", " + utf8(contact.country))),
      "",
      heading_line("In alphabetical order of surname: A to Z, then the national letters."),
      "",
      rule("\u2500"),
      heading_line("Surname Firstname, Department"),
      heading_line("   e-mail address"),
      rule("\u2500"),
  };
  // heading_line makes two blanks of an empty text, hence the 2. The line is emptied, not removed,
  // so the heading keeps its number of lines.
  for (std::string& line : lines)
    if (line.size() == 2) line.clear();  // a contact line left out
  return lines;
}

std::string encoded_lines(const std::vector<std::string>& utf8, const ListLayout& layout) {
  std::string text;
  for (const std::string& line : utf8) {
    text += layout.utf8 ? line : to_code_page(line);
    text += layout.line_end;
  }
  return text;
}

std::string list_text(const ListLayout& layout, const std::vector<ListPerson>& people) {
  std::string text = layout.heading;
  // The 96 bytes a person are only an estimate; longer text makes the string grow.
  text.reserve(layout.heading.size() + layout.closing.size() + people.size() * 96);
  const auto add = [&](std::string_view utf8) {
    if (layout.utf8)
      text += utf8;
    else
      append_code_page(text, utf8);
  };
  // Writes the same entry line as ListPerson::entry_line(), without building it first. The two
  // must change together, for the list is sorted by that one.
  for (const ListPerson& person : people) {
    add(person.name);
    text += ',';
    if (!person.department.empty()) {
      text += ' ';
      add(person.department);
    }
    text += layout.line_end;
    text += kAddressIndent;
    add(person.address);
    text += layout.line_end;
  }
  // A heading of 23 lines, 10 people and no closing give 23 + 20 = 43; blank lines then make up
  // what is missing to kFewestListLines.
  const std::int64_t lines = static_cast<std::int64_t>(lines_of(layout.heading).size()) +
                             2 * static_cast<std::int64_t>(people.size()) +
                             static_cast<std::int64_t>(lines_of(layout.closing).size());
  for (std::int64_t n = lines; n < kFewestListLines; ++n) text += layout.line_end;
  text += layout.closing;
  return text;
}

}  // namespace kyn
