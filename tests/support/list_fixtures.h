// Employee lists for fixtures: numbered lines, and records written out by
// hand (the text, then blanks up to 80 bytes). The records are made without
// the record code under test, so a fault there cannot hide in the fixture.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kyn::testing {

// Lines "<word> 1" .. "<word> count"; the lines numbered in `replaced`
// (from 1) hold the given UTF-8 texts instead, as code page 437.
std::vector<std::string> numbered_lines(
    int count, std::string_view word,
    const std::vector<std::pair<int, std::string>>& replaced = {});

// `text` (at most 80 bytes) filled with blanks to one record.
std::string padded_record(std::string_view text);
// The records of `texts`, one after the other, as a list file holds them.
std::string records_of(const std::vector<std::string>& texts);
// A text list of `lines`, each ended by CR LF.
std::string text_list_of(const std::vector<std::string>& lines);

}  // namespace kyn::testing
