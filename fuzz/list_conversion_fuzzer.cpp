// Any bytes as the text list: the conversion never fails on them, and the
// records it writes are those a plain conversion written from the rules
// gives: lines end at CR LF or LF (any other CR is a character of its
// line), a Ctrl-Z ends the text, a text that is UTF-8 throughout with a
// character of more than one byte is turned into code page 437 first, and
// every line is cut or filled to 80 bytes.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_workdir.h"
#include "lists/list_conversion.h"
#include "records/replacement_file.h"
#include "text/cp437.h"

namespace {

std::string_view up_to_end_of_text(std::string_view text) {
  return text.substr(0, text.find('\x1a'));
}

// Whether the C library, in a UTF-8 locale, reads all of `text` as
// characters and finds one of more than one byte.
bool library_reads_utf8(std::string_view text) {
  std::mbstate_t state{};
  bool multibyte = false;
  for (std::size_t at = 0; at < text.size();) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) return false;
    // This library reads the old five- and six-byte forms too; UTF-8 ends
    // at U+10FFFF.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    const std::size_t length = used == 0 ? 1 : used;
    multibyte = multibyte || length > 1;
    at += length;
  }
  return multibyte;
}

std::string library_decoding(std::string_view text) {
  std::mbstate_t state{};
  std::string out;
  bool first = true;
  for (std::size_t at = 0; at < text.size();) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    at += used == 0 ? 1 : used;
    const bool mark = first && c == 0xFEFF;
    first = false;
    if (mark) continue;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const auto byte = kyn::cp437::from_unicode(static_cast<char32_t>(c));
    out.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return out;
}

std::string plain_conversion(std::string_view bytes) {
  std::string text(up_to_end_of_text(bytes));
  if (library_reads_utf8(text)) text = library_decoding(text);
  std::string records;
  std::string line;
  bool open = false;
  auto end_line = [&] {
    line.resize(80, ' ');
    records += line;
    line.clear();
    open = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      end_line();
      ++i;
    } else if (c == '\n') {
      end_line();
    } else {
      if (line.size() < 80) line.push_back(c);
      open = true;
    }
  }
  if (open) end_line();
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    kyn::fuzz::enter_scratch_directory();
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  }();
  if (!ready) std::abort();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream text("E-MAIL.KYN", std::ios::binary | std::ios::trunc);
    text.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::int32_t lines = 0;
  {
    kyn::ReplacementFile list("KYN-LIST.RND");
    lines = kyn::convert_text_list("E-MAIL.KYN", list);
    list.commit();
  }
  std::ifstream made("KYN-LIST.RND", std::ios::binary);
  const std::string records{std::istreambuf_iterator<char>(made), std::istreambuf_iterator<char>()};
  const std::string expected = plain_conversion(bytes);
  if (records != expected || static_cast<std::size_t>(lines) * 80 != records.size()) std::abort();
  return 0;
}
