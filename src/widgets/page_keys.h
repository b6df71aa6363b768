// The page keys every list view takes, rows 1-23 showing the records up to
// the bottom one: Down and Page Down never move past the last record, Up,
// Page Up and Home never start the page before record 1. End is each
// view's own. Whether a record is there is asked of `exists`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "console/terminal.h"

namespace kyn {

inline constexpr std::int32_t kPageRecords = 23;

// The bottom record after `key`, or nothing when it is no page key but End.
template <typename Exists>
std::optional<std::int32_t> moved_by_page_key(const std::string& key, std::int32_t bottom,
                                              Exists&& exists) {
  if (key == keys::kDown) return exists(bottom + 1) ? bottom + 1 : bottom;
  if (key == keys::kPageDown) {
    if (exists(bottom + kPageRecords)) return bottom + kPageRecords;
    return exists(bottom + 1) ? bottom + 1 : bottom;
  }
  if (key == keys::kUp) return std::max(bottom - 1, kPageRecords);
  if (key == keys::kPageUp) return std::max(bottom - kPageRecords, kPageRecords);
  if (key == keys::kHome) return kPageRecords;
  return std::nullopt;
}

}  // namespace kyn
