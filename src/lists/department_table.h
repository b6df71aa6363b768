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
  // `utf8_names`, one for each row, are the names as a settings file wrote
  // them, kept for the outputs in UTF-8: a character code page 437 lacks is
  // "?" only on the screens.
  DepartmentTable(std::vector<Department> rows, std::vector<std::string> utf8_names)
      : rows_(std::move(rows)), utf8_names_(std::move(utf8_names)) {}

  const std::vector<Department>& rows() const { return rows_; }
  // The name of row `row` in UTF-8.
  std::string utf8_name(std::size_t row) const;
  // The names of the rows whose code is exactly `code`, in table order.
  std::vector<std::string_view> names_with_code(std::string_view code) const;
  bool knows(std::string_view code) const;

 private:
  std::vector<Department> rows_;
  std::vector<std::string> utf8_names_;  // empty, or one for each row
};

inline constexpr int kBuiltInDepartments = 104;

// The departments the program knows when nothing says otherwise.
const DepartmentTable& built_in_departments();

}  // namespace kyn
