// --format vcard: one vCard 4.0 (RFC 6350) per hit, with the name as the
// list writes it (FN) and taken apart (N: the surname first), a UID that
// stays the same for the same address on every run (so an address book
// that takes the cards in again updates them rather than doubling them),
// the work address, and the organisation with the department (ORG). CR LF line ends; a line
// longer than 75 octets is folded, never inside a character.
#pragma once

#include <string>
#include <string_view>

#include "lists/formats/format_writer.h"

namespace kyn {

class VcardFormat final : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;

 private:
  void write_entry(const FormatEntry& entry) override;
  void put_line(std::string_view line);
};

// "urn:uuid:" and the name-based UUID (version 5, SHA-1) of "mailto:ADDRESS"
// in the namespace of URLs.
std::string vcard_uid(std::string_view address);
// A text value with "\", ",", ";" and line ends escaped.
std::string vcard_text(std::string_view text);
// `line` as it goes out: folded after 75 octets, each further line begun
// with a blank, every line ended with CR LF.
std::string folded_vcard_line(std::string_view line);

}  // namespace kyn
