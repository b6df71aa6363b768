// How many bytes a screen sends the terminal for one key: the program's
// browser for Page Down, End and a repeated search, and the pager a user
// would read the list with instead (less, on the list in UTF-8, in the
// same 80 x 25 xterm-256color terminal and UTF-8 locale) for the keys that
// do the same there: Space, G and n. A key's bytes are all the output from
// the key until the terminal has been quiet for a moment.
#pragma once

#include <chrono>

#include "bench_lists.h"
#include "list_facts.h"
#include "program_session.h"

namespace kyn::bench {

// A key's output has ended once the terminal has been quiet this long:
// longer than any pause between the pieces of one screen update.
inline constexpr std::chrono::milliseconds kQuietAfterKey{300};

struct KeyBytes {
  long page_down = 0;
  long end = 0;
  long repeated_search = 0;
};

// In the browser on its first page; leaves it on the first page again.
KeyBytes program_key_bytes(ProgramSession& program, const ListFacts& facts);

KeyBytes pager_key_bytes(const BenchList& list, const ListFacts& facts);

}  // namespace kyn::bench
