// The comb sort of the census. Equal department fields are never exchanged,
// so where two departments share a field their order is this sort's own:
// another sort would give a different census file.
#pragma once

#include "lists/census/census_count.h"
#include "lists/census/census_progress.h"

namespace kyn {

// Sorts the departments by their fields, pass by pass.
void sort_departments(CensusTable& table, CensusProgress& progress);

}  // namespace kyn
