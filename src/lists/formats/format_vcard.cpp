#include "lists/formats/format_vcard.h"

#include "text/sha1.h"

namespace kyn {
namespace {

constexpr std::size_t kLongestLine = 75;  // octets, without the CR LF

bool continues_a_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string vcard_uid(std::string_view address) {
  // The namespace of URLs (RFC 9562, appendix A), the name "mailto:ADDRESS".
  static constexpr unsigned char kUrlNamespace[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad,
                                                      0x11, 0xd1, 0x80, 0xb4, 0x00, 0xc0,
                                                      0x4f, 0xd4, 0x30, 0xc8};
  std::string name(reinterpret_cast<const char*>(kUrlNamespace), sizeof kUrlNamespace);
  name += "mailto:";
  name += address;
  std::array<std::uint8_t, 20> hash = sha1(name);
  hash[6] = static_cast<std::uint8_t>((hash[6] & 0x0F) | 0x50);  // version 5
  hash[8] = static_cast<std::uint8_t>((hash[8] & 0x3F) | 0x80);  // the RFC's variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string uid = "urn:uuid:";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) uid += '-';
    uid += kHex[hash[i] >> 4];
    uid += kHex[hash[i] & 0x0F];
  }
  return uid;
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
