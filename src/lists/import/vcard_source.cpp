// The reader goes through the file once: physical lines are joined into
// content lines, each content line is taken apart into its name, its
// parameters and its value, and a card's properties are gathered until
// its END:VCARD, when the card goes to the sink as one record.
#include "lists/import/vcard_source.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/ascii_case.h"
#include "text/utf8_text.h"

namespace kyn {
namespace {

// One content line: NAME;PARAM=VALUE...:VALUE, unfolded.
struct ContentLine {
  // Taken before any joining, so a fault in a folded line is reported where that line begins.
  std::size_t number = 0;  // of its first physical line
  std::string text;
};

struct Parameter {
  std::string name;  // upper case; TYPE for a 2.1 bare value such as PREF
  std::vector<std::string> values;
};

struct Property {
  std::string name;  // upper case, without its group
  std::vector<Parameter> parameters;
  std::string value;  // as written, escapes and encodings still in it

  // The first parameter of that name, or null. The pointer points into `parameters` and lasts as
  // long as that vector is unchanged.
  const Parameter* parameter(std::string_view wanted) const {
    for (const Parameter& parameter : parameters)
      if (parameter.name == wanted) return &parameter;
    return nullptr;
  }
  // Looks through every parameter of the name, not just the first, because TYPE may be written
  // several times: TYPE=home;TYPE=pref.
  bool has_value(std::string_view name, std::string_view value) const {
    for (const Parameter& parameter : parameters)
      if (parameter.name == name)
        for (const std::string& given : parameter.values)
          if (equal_ignoring_ascii_case(given, value)) return true;
    return false;
  }
};

// A 2.1 parameter written without its name: its name by its value.
std::string bare_parameter_name(std::string_view value) {
  // TEL;HOME becomes TYPE=HOME, while NOTE;QUOTED-PRINTABLE becomes ENCODING=QUOTED-PRINTABLE, so
  // decoded_value finds it as if it had been written in full.
  const std::string upper = ascii_upper(value);
  if (upper == "QUOTED-PRINTABLE" || upper == "BASE64" || upper == "8BIT" || upper == "7BIT")
    return "ENCODING";
  return "TYPE";
}

// NAME;PARAMS:VALUE, parameter values in double quotes holding ";" ":" or ",".
std::optional<Property> parse_content_line(std::string_view line) {
  Property property;
  std::size_t at = line.find_first_of(";:");
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  std::string_view name = line.substr(0, at);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);  // the group: item1.EMAIL
  property.name = ascii_upper(name);
  // At the head of each round `at` stands inside the line, on the character that ended the name or
  // the last parameter. Anything but ";" there leaves the loop and must then be the ":" before the
  // value.
  while (line[at] == ';') {
    ++at;
    Parameter parameter;
    const std::size_t end_of_name = line.find_first_of("=;:", at);
    if (end_of_name == std::string_view::npos) return std::nullopt;
    const std::string_view parameter_name = line.substr(at, end_of_name - at);
    at = end_of_name;
    if (line[at] != '=') {  // a 2.1 bare value
      parameter.name = bare_parameter_name(parameter_name);
      parameter.values.emplace_back(parameter_name);
      property.parameters.push_back(std::move(parameter));
      continue;
    }
    parameter.name = ascii_upper(parameter_name);
    ++at;
    // One round for each value of a comma list: TYPE=work,home gives two values. A quoted
    // "work,home" stays one value here and is split in Card::take. Even an empty value is pushed,
    // so a parameter with "=" has at least one.
    for (;;) {
      std::string value;
      if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        value = line.substr(at + 1, close - at - 1);
        at = close + 1;
      } else {
        const std::size_t end = line.find_first_of(",;:", at);
        if (end == std::string_view::npos) return std::nullopt;
        value = line.substr(at, end - at);
        at = end;
      }
      parameter.values.push_back(std::move(value));
      // Reached when a closing quote is the last character of the line; the next test would read
      // past the end.
      if (at >= line.size()) return std::nullopt;
      if (line[at] != ',') break;
      ++at;
    }
    property.parameters.push_back(std::move(parameter));
  }
  if (at >= line.size() || line[at] != ':') return std::nullopt;
  property.value = line.substr(at + 1);
  return property;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Turns each "=XX" into its byte: "=C3=A9" gives the two bytes C3 A9. Soft line breaks must be
// gone by now, since a "=" at the end has no digits after it and fails the whole value.
std::optional<std::string> quoted_printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;  // "=" needs two hex digits
    const int high = hex_digit(text[i + 1]);
    const int low = hex_digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Gathers six bits a character and puts out a byte as soon as eight are there. "TW" is 19 and 22:
// 19 * 64 + 22 = 1238 in 12 bits, whose upper eight are 77, "M", with 4 bits waiting. Padding and
// blanks are passed over, and bits left at the end are dropped.
std::optional<std::string> from_base64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=' || c == ' ')
      continue;
    else
      return std::nullopt;
    // Bits already put out are shifted off the top of the unsigned word; at most 12 of its low
    // bits still count.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// `bytes` in the character set `charset` as UTF-8 (iconv), or nothing
// when it is not in it or the system lacks it.
std::optional<std::string> to_utf8(const std::string& bytes, const std::string& charset) {
  const iconv_t converter = ::iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes, the longest UTF-8 sequence, for each byte of input, since iconv is called once and
  // an output too small for it would count as a failure.
  std::string out(bytes.size() * 4 + 4, '\0');
  // iconv takes its input through a pointer to non-const, though it does not write to those bytes.
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* put = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = ::iconv(converter, &in, &in_left, &put, &out_left);
  ::iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  // iconv has lowered out_left by what it wrote, so the difference is the length of the result.
  out.resize(out.size() - out_left);
  return out;
}

// The value with its encoding and character set taken away: bytes of
// UTF-8, escapes still in them.
std::string decoded_value(const Property& property, std::size_t line) {
  // The encoding comes off before the character set, because CHARSET speaks of the decoded bytes:
  // in "=E9" with CHARSET=ISO-8859-1 the E9 has to exist before iconv can make "é" of it.
  std::string value = property.value;
  if (const Parameter* encoding = property.parameter("ENCODING")) {
    const std::string kind = encoding->values.empty() ? "" : ascii_upper(encoding->values.front());
    std::optional<std::string> decoded;
    if (kind == "QUOTED-PRINTABLE")
      decoded = quoted_printable(value);
    else if (kind == "B" || kind == "BASE64")
      decoded = from_base64(value);
    else
      decoded = value;
    if (!decoded) fail_at_line(line, property.name + " is not in its ENCODING " + kind);
    value = std::move(*decoded);
  }
  if (const Parameter* charset = property.parameter("CHARSET");
      charset != nullptr && !charset->values.empty()) {
    const std::string name = ascii_upper(charset->values.front());
    // These two need no conversion; the check for well-formed UTF-8 at the end still covers them.
    if (name != "UTF-8" && name != "US-ASCII") {
      std::optional<std::string> converted = to_utf8(value, charset->values.front());
      if (!converted)
        fail_at_line(line, property.name + " is not in its CHARSET " + charset->values.front());
      value = std::move(*converted);
    }
  }
  if (!is_well_formed_utf8(value))
    fail_at_line(line, property.name + " is not UTF-8, and no CHARSET says what it is");
  return value;
}

// The parts of `value` between its unescaped `separator`s, escapes kept.
std::vector<std::string> split_unescaped(std::string_view value, char separator) {
  // Starts with one empty part, so the result is never empty and a caller may take its front: ""
  // gives one part, "a;" gives "a" and "".
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The backslash and the character after it are copied as a pair, so an escaped separator does
    // not cut: "a\;b;c" gives "a\;b" and "c". Keeping the escapes lets a part be split again at
    // another separator before unescaped() removes them.
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value[i];
      parts.back() += value[++i];
    } else if (value[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

// Must come after all splitting, since an escaped separator looks like a plain one from here on. A
// backslash at the very end stands for itself.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += (next == 'n' || next == 'N') ? '\n' : next;
  }
  return out;
}

bool is_structured(std::string_view name) {
  return name == "N" || name == "ORG" || name == "ADR";
}

// The place of a value among its property's others: the preferred first.
int preference(const Property& property) {
  // A lower rank comes first. The value counts when it is one to three digits, which also keeps
  // std::stoi within range; any other PREF ranks as 1.
  if (const Parameter* pref = property.parameter("PREF")) {
    if (!pref->values.empty()) {
      const std::string& text = pref->values.front();
      if (!text.empty() &&
          std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
          text.size() <= 3)
        return std::stoi(text);
    }
    return 1;
  }
  // A bare 2.1 PREF arrives here as well, since bare_parameter_name files it under TYPE.
  if (property.has_value("TYPE", "pref")) return 1;
  // One past 100, the highest PREF of vCard 4.0, so a value without a preference follows those
  // that have one.
  return 101;
}

// A card's values as they arrive, put in the order of preference at its end.
class Card {
 public:
  explicit Card(std::size_t line) : line_(line) {}

  // Files one property under each name a mapping may ask for, all with the same rank. The `line`
  // is that of the property, for a fault in decoding it, not that of the card's BEGIN.
  void take(const Property& property, std::size_t line) {
    const std::string value = decoded_value(property, line);
    const int rank = preference(property);
    if (is_structured(property.name)) {
      const std::vector<std::string> parts = split_unescaped(value, ';');
      // The plain name holds the first part with its commas, while the numbered one joins the
      // listed names with blanks: N:Doe,Smith;Jane gives N "Doe,Smith", N.1 "Doe Smith" and N.2
      // "Jane".
      add(property.name, unescaped(parts.front()), rank);
      // Empty parts are added too, so the number follows the place in the value: in N:Doe;;Ann the
      // third part is N.3 although the second is empty.
      for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part of N may list several names: "Anna\,Maria" is one, "Anna,Maria" two.
        std::string part;
        for (const std::string& item : split_unescaped(parts[i], ',')) {
          if (item.empty()) continue;
          if (!part.empty()) part += ' ';
          part += unescaped(item);
        }
        add(property.name + "." + std::to_string(i + 1), part, rank);
      }
      return;
    }
    // The names with a TYPE take copies, so they come before the plain name, which moves the text
    // away. EMAIL;TYPE="work,home" is filed under EMAIL;TYPE=work, EMAIL;TYPE=home and EMAIL.
    std::string text = unescaped(value);
    for (const Parameter& parameter : property.parameters)
      if (parameter.name == "TYPE")
        for (const std::string& type : parameter.values)
          for (const std::string& each : split_unescaped(type, ','))
            add(property.name + ";TYPE=" + fold_ascii_case(each), text, rank);
    add(property.name, std::move(text), rank);
  }

  // Moves the values out of the card, so it can give them just once; the card is dropped
  // afterwards.
  SourceRecord record() {
    SourceRecord record;
    record.origin = "line " + std::to_string(line_);
    for (auto& [name, values] : fields_) {
      // Compares ranks alone and is stable, so values of equal rank keep the order of the file:
      // ranks 101, 1, 101 come out as the second, the first, the third.
      std::stable_sort(values.begin(), values.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& [rank, value] : values) record.add(name, std::move(value));
    }
    return record;
  }

 private:
  void add(const std::string& name, std::string value, int rank) {
    // A plain search through a vector, which keeps the fields in the order the card first named
    // them.
    const auto found = std::find_if(fields_.begin(), fields_.end(),
                                    [&](const auto& field) { return field.first == name; });
    if (found != fields_.end())
      found->second.emplace_back(rank, std::move(value));
    else
      fields_.push_back({name, {{rank, std::move(value)}}});
  }

  std::size_t line_;
  // Each field's name with its values, each value beside its rank.
  std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> fields_;
};

// A quoted-printable 2.1 value goes on past a line that ends in "=".
bool quoted_printable_goes_on(std::string_view line) {
  // The name and parameters must say quoted-printable, because a base64 value may end in "=" as
  // padding and would otherwise swallow the next property. In a joined line they still stand at
  // the front, so the test holds for a third line and beyond.
  if (line.empty() || line.back() != '=') return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  return ascii_upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// The physical lines of `text`, ended by CR LF, LF or CR.
class PhysicalLines {
 public:
  explicit PhysicalLines(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    // A line end at the very end of the text opens no further line, so the last line is not
    // followed by an empty one.
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find_first_of("\r\n", at_);
    ++number_;
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
      return true;
    }
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    // CR LF is one line end; taken as two it would add an empty line and put the line numbers off.
    if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    return true;
  }
  std::size_t number() const { return number_; }
  // Looks at the next line's first character without taking the line, so a line that is no
  // continuation stays for the next round.
  bool peek_continues() const {
    return at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t');
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

}  // namespace

// An engaged `card` means the reader stands between BEGIN and END, and each line is judged by
// that. Cards go to the sink as they end, so a SourceFault may come after earlier cards were
// already handed over.
void read_vcards(std::string_view text, SourceRecordSink& sink, ImportProgress& progress) {
  PhysicalLines lines(text);
  std::optional<Card> card;
  std::int64_t cards = 0;
  std::string_view physical;
  while (lines.next(physical)) {
    ContentLine line{lines.number(), std::string(physical)};
    for (;;) {
      if (lines.peek_continues()) {
        // Succeeds because the peek saw a character; that same blank or tab makes substr(1) valid,
        // and it is dropped as the mark of the fold.
        lines.next(physical);
        line.text.append(physical.substr(1));
      } else if (quoted_printable_goes_on(line.text) && lines.next(physical)) {
        // Takes away the "=" of the soft break, which would otherwise be read as the start of a
        // hex pair.
        line.text.pop_back();
        line.text.append(physical);
      } else {
        break;
      }
    }
    // Empty lines are passed over, between cards and inside them.
    if (line.text.find_first_not_of(" \t") == std::string::npos) continue;
    const std::optional<Property> property = parse_content_line(line.text);
    if (!property) fail_at_line(line.number, "no vCard line (NAME:VALUE)");
    if (property->name == "BEGIN" && equal_ignoring_ascii_case(property->value, "VCARD")) {
      if (card) fail_at_line(line.number, "a BEGIN:VCARD inside a card");
      card.emplace(line.number);
    } else if (!card) {
      fail_at_line(line.number, "a line outside a card (BEGIN:VCARD ... END:VCARD)");
    } else if (property->name == "END" && equal_ignoring_ascii_case(property->value, "VCARD")) {
      // The record is a temporary that lives until take returns, as the sink is promised. The card
      // is closed after that, so the next BEGIN is accepted.
      sink.take(card->record());
      card.reset();
      progress.read_so_far(++cards, 0);
    } else {
      card->take(*property, line.number);
    }
  }
  // The text ended inside a card. The record is built here just for its origin, the line of the
  // BEGIN, and does not go to the sink.
  if (card)
    throw SourceFault("cut short: the card begun on " + card->record().origin +
                      " has no END:VCARD");
}

}  // namespace kyn
