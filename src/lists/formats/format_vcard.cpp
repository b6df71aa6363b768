/*
 * Turns each entry into the lines of one vCard. write_entry escapes the free text with vcard_text
 * first, and put_line folds the finished line afterwards, so the folding also counts the octets
 * that escaping added. The UID comes from libuuid, whose functions are looked up once at run time
 * and then shared by later cards.
 */
#include "lists/formats/format_vcard.h"

#include <uuid/uuid.h>

#include "lists/loaded_library.h"

namespace kyn {
namespace {

// libuuid is loaded when the first vCard is written; KYN_UUID_SONAME is
// the library the build found.
struct Uuid {
  // Stays the first member: members are initialised in the order declared, and the three lookups
  // below call it.
  LoadedLibrary library{KYN_UUID_SONAME};
  decltype(&uuid_generate_sha1) generate_sha1 =
      library.function<decltype(uuid_generate_sha1)>("uuid_generate_sha1");
  decltype(&uuid_get_template) get_template =
      library.function<decltype(uuid_get_template)>("uuid_get_template");
  decltype(&uuid_unparse_lower) unparse_lower =
      library.function<decltype(uuid_unparse_lower)>("uuid_unparse_lower");
};

const Uuid& uuid() {
  static const Uuid loaded;
  return loaded;
}

constexpr std::size_t kLongestLine = 75;  // octets, without the CR LF

// A UTF-8 continuation byte has 10 as its top bits: 0xA9 & 0xC0 is 0x80.
bool continues_a_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string vcard_uid(std::string_view address) {
  // The name-based UUID (version 5, SHA-1) of "mailto:ADDRESS" in the
  // namespace of URLs, as RFC 9562 makes it.
  const std::string name = "mailto:" + std::string(address);
  const Uuid& library = uuid();
  uuid_t uid;
  library.generate_sha1(uid, *library.get_template("url"), name.data(), name.size());
  // 36 characters of UUID and the closing null.
  char text[37];
  library.unparse_lower(uid, text);
  return "urn:uuid:" + std::string(text);
}

std::string vcard_text(std::string_view text) {
  std::string value;
  for (const char c : text) {
    switch (c) {
      case '\\':
      case ',':
      case ';':
        value += '\\';
        value += c;
        break;
      case '\n':
        value += "\\n";
        break;
      // CR is dropped, so that CR LF comes out as one escaped line end.
      case '\r':
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string folded_vcard_line(std::string_view line) {
  std::string out;
  std::size_t room = kLongestLine;
  while (line.size() > room) {
    // line[cut] would begin the next piece, so the cut steps back until a character starts there:
    // with a two-octet character at offsets 74 and 75, it moves from 75 to 74.
    std::size_t cut = room;
    while (cut > 0 && continues_a_character(line[cut])) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    room = kLongestLine - 1;  // after the blank that begins the line
  }
  out.append(line);
  out += "\r\n";
  return out;
}

void VcardFormat::put_line(std::string_view line) {
  put(folded_vcard_line(line));
}

void VcardFormat::write_entry(const FormatEntry& entry) {
  const std::string& name = entry.name.empty() ? entry.address : entry.name;
  const NameParts parts = name_parts(name);
  put_line("BEGIN:VCARD");
  put_line("VERSION:4.0");
  put_line("FN:" + vcard_text(name));
  put_line("N:" + vcard_text(parts.surname) + ";" + vcard_text(parts.given) + ";;;");
  put_line("UID:" + vcard_uid(entry.address));
  put_line("EMAIL;TYPE=work:" + vcard_text(entry.address));
  put_line("ORG:" + vcard_text(settings().organisation) + ";" + vcard_text(entry.department));
  put_line("END:VCARD");
}

}  // namespace kyn
