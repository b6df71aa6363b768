// The query of mail programs (`kyn-list --query [TEXT...]`): the entries of
// the employee list whose name, department or address holds every text,
// letters compared without regard to case: A-Z, and the national letters
// å ä ö with Å Ä Ö. An a or an o typed also finds the national letters
// written with it (asa finds Åsa, ohman Öhman), as one types a name on a
// keyboard without them; å, ä and ö typed find only themselves. Each
// address of an address line is an entry of its own, with the name and
// department of its entry line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "lists/list_conversion.h"
#include "lists/list_entry.h"

namespace kyn {

// A query takes up to this many texts: each is a bit of a word per record.
inline constexpr std::size_t kMostQueryTexts = 64;

// Every entry of the list file `list_file` (an address of an address line,
// and the entry line before it) that holds all of `texts` (code page 437),
// in the order of the list; every entry when there are no texts. Throws
// std::invalid_argument for more than kMostQueryTexts texts.
std::vector<ListEntry> query_list(const std::vector<std::string>& texts,
                                  const std::filesystem::path& list_file = kListFileName);

}  // namespace kyn
