#include "lists/settings_text.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "lists/settings.h"
#include "records/regular_file_reader.h"

namespace kyn {
namespace {

// Reads at most one byte beyond the limit, so that a huge (or sparse) file
// costs no more than a small one.
std::string bounded_text(RegularFileReader& reader, const std::string& name) {
  std::string text;
  std::vector<char> buffer(16 * 1024);
  for (std::string_view chunk; !(chunk = reader.read_chunk(buffer)).empty();) {
    text += chunk;
    if (text.size() > kMostSettingsBytes)
      throw SettingsFault(name + ": more than " + std::to_string(kMostSettingsBytes / 1024 / 1024) +
                          " MiB, too big for a settings file");
  }
  return text;
}

// A link whose file is not there would read as no file at all, and the
// built-in settings would silently stand in for the ones meant.
[[noreturn]] void throw_dangling_link(const std::filesystem::path& path, const std::string& name) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(path, error);
  throw SettingsFault(name + ": a link to " + (error ? std::string("a file") : target.string()) +
                      ", which is not there");
}

// Where the scan stands, counted as the parser counts: lines from 1,
// columns in characters from 1.
struct Place {
  int line = 1;
  int column = 1;
};

class NestingScan {
 public:
  NestingScan(std::string_view text, std::string_view file_name)
      : text_(text), file_name_(file_name) {}

  void run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        skip_to_line_end();
      } else if (c == '"' || c == '\'') {
        mark_part();
        skip_string(c);
      } else if (c == '\n' || c == '=' || c == ',') {
        end_key();
        step();
      } else if (c == '[' || c == '{') {
        end_key();
        if (++open_brackets_ > kMostNestedBrackets)
          fail(place_, "more than " + std::to_string(kMostNestedBrackets) +
                           " brackets and braces open at once");
        step();
      } else if (c == ']' || c == '}') {
        end_key();
        if (open_brackets_ > 0) --open_brackets_;
        step();
      } else if (c == '.') {
        mark_part();
        if (++dots_ + 1 > kMostKeyParts)
          fail(key_start_, "a dotted key of more than " + std::to_string(kMostKeyParts) + " parts");
        step();
      } else {
        if (c != ' ' && c != '\t' && c != '\r') mark_part();
        step();
      }
    }
  }

 private:
  [[noreturn]] void fail(Place where, const std::string& what) const {
    throw SettingsFault(std::string(file_name_) + ":" + std::to_string(where.line) + ":" +
                        std::to_string(where.column) + ": " + what);
  }

  void step() {
    const auto byte = static_cast<unsigned char>(text_[at_++]);
    if (byte == '\n') {
      ++place_.line;
      place_.column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++place_.column;
    }
  }

  void mark_part() {
    if (!in_key_) key_start_ = place_;
    in_key_ = true;
  }

  void end_key() {
    in_key_ = false;
    dots_ = 0;
  }

  bool at(std::string_view what) const { return text_.substr(at_, what.size()) == what; }

  void skip_to_line_end() {
    while (at_ < text_.size() && text_[at_] != '\n') step();
  }

  // From the opening quote past the closing one: a basic string ("...")
  // knows backslash escapes, a literal one ('...') none; a tripled quote
  // opens a string that may run over lines. A string the line ends before
  // it closes is the parser's to name.
  void skip_string(char quote) {
    const std::string tripled(3, quote);
    const bool multi_line = at(tripled);
    for (std::size_t i = 0; i < (multi_line ? 3u : 1u); ++i) step();
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (quote == '"' && c == '\\' && at_ + 1 < text_.size()) {
        step();
        step();
      } else if (multi_line ? at(tripled) : c == quote) {
        for (std::size_t i = 0; i < (multi_line ? 3u : 1u); ++i) step();
        return;
      } else if (c == '\n' && !multi_line) {
        return;
      } else {
        step();
      }
    }
  }

  std::string_view text_;
  std::string_view file_name_;
  std::size_t at_ = 0;
  Place place_;
  Place key_start_;
  bool in_key_ = false;
  int dots_ = 0;  // in the key being read
  int open_brackets_ = 0;
};

}  // namespace

std::optional<std::string> read_settings_text(const std::filesystem::path& path) {
  // With its directory when it is not the working directory's.
  const std::string name = path.string();
  std::optional<RegularFileReader> reader;
  try {
    reader.emplace(path);
  } catch (const std::system_error& error) {
    if (error.code() != std::errc::no_such_file_or_directory) throw;
    std::error_code status_error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, status_error)))
      throw_dangling_link(path, name);
    return std::nullopt;
  }
  return bounded_text(*reader, name);
}

void check_settings_nesting(std::string_view text, std::string_view file_name) {
  NestingScan(text, file_name).run();
}

}  // namespace kyn
