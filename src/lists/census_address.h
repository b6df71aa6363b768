// What the census reads from the list records: the department code of an
// address, and the department name on the line before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kyn {

// The department code of `record`'s address: the bytes strictly between its
// first "@" and the first "." after it, A-Z lowered, put into `code` (whose
// room is reused from record to record). False when there is no such
// address; `code` is then left as it was.
bool take_department_code(std::string_view record, std::string& code);

// The department name that the record before an address gives it: from the
// second byte after its first "," to its end, trailing blanks included;
// empty when the comma is that near the end. None without a comma.
std::optional<std::string_view> department_name(std::string_view previous_record);

}  // namespace kyn
