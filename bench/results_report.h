// The table of a side-by-side run, in the order a reader looks for the
// figures (each measurement on every list it was taken on), with the
// targets it is held to, then its growth lines and what the run checked.
#pragma once

#include <cstdio>
#include <vector>

#include "list_measurements.h"

namespace kyn::bench {

// Prints the report; returns the number of targets missed.
int print_report(const std::vector<ListResults>& results, const RunSettings& settings,
                 std::FILE* out);

}  // namespace kyn::bench
