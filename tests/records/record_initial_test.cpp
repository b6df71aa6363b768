// The letter jump's finder: only a record's first byte counts, exactly as
// it is, wherever the record lies among the four the scan takes at a time.
#include "records/record_initial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/list_fixtures.h"

namespace kyn::testing {
namespace {

// Runs one table of record lists through first_record_beginning_with and compares the index it
// returns, with npos standing for no match.
constexpr std::size_t kNone = std::string_view::npos;

TEST(RecordInitialTest, finds_the_first_record_beginning_with_the_byte) {
  struct Case {
    const char* name;
    std::string records;
    char initial;
    // Counted in records from 0, not in bytes: Berg, Svensson, Sund searched for S gives 1, the
    // earlier of the two matches.
    std::size_t found;
  };
  // Lists of four, five, seven and nine records put the match, or its absence, on both sides of a
  // round's edge: index 3 ends the first round, 4 starts the second. The literals with \x8E and
  // \x84 are split because the b and e of "berg" are hex digits and would be read into the escape.
  const std::vector<Case> cases = {
      {"the first record", records_of({"Svensson", "Berg"}), 'S', 0},
      {"the first of several", records_of({"Berg", "Svensson", "Sund"}), 'S', 1},
      {"case matters", records_of({"svensson", "Berg", "Sund"}), 'S', 2},
      {"inside a record does not count", records_of({"Berg S", " S", "Sund"}), 'S', 2},
      {"a national letter",
       records_of({"\x8E"
                   "berg",
                   "\x84"
                   "berg"}),
       '\x84', 1},
      {"the last of a round of four", records_of({"a", "b", "c", "Sund", "e"}), 'S', 3},
      {"the first of the next round", records_of({"a", "b", "c", "d", "Sund"}), 'S', 4},
      {"the last record, past the rounds", records_of({"a", "b", "c", "d", "e", "f", "Sund"}), 'S',
       6},
      {"none", records_of({"a", "b", "c", "d", "e", "f", "g", "h", "i"}), 'S', kNone},
      {"no records", "", 'S', kNone},
      {"a piece of a record at the end is no record", records_of({"a", "b"}) + "S", 'S', kNone},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share the one expectation below and the
    // loop goes on after a mismatch.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_record_beginning_with(c.records, c.initial), c.found);
  }
}

}  // namespace
}  // namespace kyn::testing
