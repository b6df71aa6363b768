// A long run of records searched by a few threads at once. On a list of a
// million records most of a pass goes into the system setting up the
// mapping's pages rather than into comparing bytes; threads share that out
// as well as the reading, and the answer stays the first record found.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace kyn {

// find_in(records) gives the index (from 0) of the first whole record of
// `records` it finds, or std::string_view::npos. It must judge each record
// by itself alone and be callable from several threads at once.
using RunFinder = std::function<std::size_t(std::string_view records)>;

// What find_in(records) gives: the run is cut into parts of about a
// megabyte, taken in order by up to four threads; parts behind one that
// holds a find are not looked at. A short run is searched at once.
std::size_t find_first_in_parallel(std::string_view records, const RunFinder& find_in);

// look_at(part, records) for every part of `records`, in no fixed order, by
// up to four threads; the parts are those find_first_in_parallel cuts, of
// kRecordsPerPart whole records each (the last may hold fewer). It must be
// callable from several threads at once, each part coming to one of them.
inline constexpr std::size_t kRecordsPerPart = 12'800;
using PartVisitor = std::function<void(std::size_t part, std::string_view records)>;
void visit_parts_in_parallel(std::string_view records, const PartVisitor& look_at);

// The same for `parts` parts of nearly the same number of whole records
// (fewer where the run has fewer records), for work whose cost grows with
// the parts rather than the records.
void visit_equal_parts_in_parallel(std::string_view records, std::size_t parts,
                                   const PartVisitor& look_at);

}  // namespace kyn
