// The organisation's departments: each row a department's e-mail code (the
// part of an address between "@" and the next ".") and its display name,
// in code page 437. The built-in table has 104 rows: rows 1-83 stand in
// ascending code order, a shorter code before a longer one it begins
// with; rows 84-104 follow in no order. The settings file may give a table
// of its own instead (lists/settings.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kyn {

struct Department {
  std::string code;
  std::string name;

  friend bool operator==(const Department&, const Department&) = default;
};

class DepartmentTable {
 public:
  explicit DepartmentTable(std::vector<Department> rows) : rows_(std::move(rows)) {}

  const std::vector<Department>& rows() const { return rows_; }
  // The names of the rows whose code is exactly `code`, in table order.
  std::vector<std::string_view> names_with_code(std::string_view code) const;
  bool knows(std::string_view code) const;

 private:
  std::vector<Department> rows_;
};

inline constexpr int kBuiltInDepartments = 104;

// The departments the program knows when nothing says otherwise.
const DepartmentTable& built_in_departments();

}  // namespace kyn
