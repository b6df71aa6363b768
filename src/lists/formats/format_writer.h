// The hits of an extraction printed in one of the shapes mail programs,
// address books and spreadsheets read, UTF-8 on an output stream. Every
// format is one writer of its own (lists/formats/format_*.h); this is what
// they share: the entry of each hit taken apart, and a code typed twice
// giving its hits once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lists/extraction.h"
#include "lists/list_entry.h"
#include "lists/settings.h"

namespace kyn {

// What a format may name besides the list's own text, taken from the
// settings in force (the built-in ones when none are given).
struct FormatSettings {
  FormatSettings();
  explicit FormatSettings(const Settings& settings);

  std::string organisation;  // UTF-8: the contact's institution
  std::string ldap_base;     // UTF-8
};

// One hit as the formats take it: the entry and its code, in UTF-8.
struct FormatEntry {
  std::string name;
  std::string department;
  std::string address;
  std::string_view code;
  std::size_t code_index;  // which of the codes, in the order given
};

class FormatWriter : public ExtractionWriter {
 public:
  // `codes` as the extraction was given them (code page 437). Every
  // format is made with these three, so that one table can make any of them
  // (lists/formats/extraction_formats.h).
  FormatWriter(std::FILE* out, const std::vector<std::string>& codes,
               const FormatSettings& settings);

  // Takes the hit apart and hands it to write_entry, unless its code was
  // given before.
  void write_hit(const ExtractionHit& hit) override;
  // Whether the extraction found anything to print.
  bool found_any() const { return entries_ > 0; }
  // What the format had to leave out and why, a line each (UTF-8), for the
  // user to read beside what it printed.
  const std::vector<std::string>& notes() const { return notes_; }

 protected:
  virtual void write_entry(const FormatEntry&) {}
  void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }
  void count_entry() { ++entries_; }
  std::size_t code_count() const { return codes_.size(); }
  // Code i in UTF-8.
  std::string_view code(std::size_t i) const { return codes_[i].utf8; }
  const FormatSettings& settings() const { return settings_; }
  void note(std::string text) { notes_.push_back(std::move(text)); }

 private:
  struct Code {
    std::string pattern;  // "@" + code + ".", code page 437
    std::string utf8;
    bool repeated;  // given before, at a smaller index
  };

  std::FILE* out_;
  FormatSettings settings_;
  std::vector<Code> codes_;
  std::int64_t entries_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace kyn
