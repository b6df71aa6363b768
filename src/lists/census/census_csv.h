// The census as comma-separated values for a spreadsheet (RFC 4180): a
// header "code,name,count", then a row per department in the census
// file's order, the totals left out. A department field is "code - name":
// it is taken apart at its first " - ".
#pragma once

#include <string>
#include <string_view>

namespace kyn {

// The CSV (UTF-8, CR LF line ends) of the census file `records`.
std::string census_csv(std::string_view records);

}  // namespace kyn
