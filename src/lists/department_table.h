// The organisation's departments: row k of `match` holds a department's
// e-mail code (the part of an address between "@" and the next "."), row k
// of `dept` its display name, in code page 437. Rows count from 1 to 104;
// index 0 is not used. Rows 1-83 stand in ascending code order, a shorter
// code before a longer one it begins with; rows 84-104 follow in no order.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

struct DepartmentTable {
  static constexpr int kRows = 104;
  using Column = std::array<std::string, kRows + 1>;
  Column match;
  Column dept;
};

// The rows (from 1) whose code is exactly `code`, in table order.
std::vector<int> rows_with_code(const DepartmentTable& table, std::string_view code);

// Fills rows 1-104 of both columns, row by row.
void fill_department_table(DepartmentTable::Column& match, DepartmentTable::Column& dept);

}  // namespace kyn
