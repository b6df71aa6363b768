// Big employee lists shaped as the staff list is: two lines a person, the
// name with the department after the comma, then the e-mail address whose
// code names the department. Written both as the text list "E-MAIL.KYN"
// (CR LF lines, for the shell tools measured beside the program) and as the
// record file it converts into. The same list for the same sizes every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kyn::bench {

// The code of department d (0 <= d): "d" and letters, e.g. "dbaa".
std::string department_code(std::int32_t d);

// Line n (n >= 1) of a list of `departments` departments: odd lines
// "Surname First, Department <d>", even lines
// "   first.surname@<code>.kyn.example". Lines 1-23 are a heading without
// addresses, as a real list's first page is.
std::string department_list_line(std::int32_t n, std::int32_t departments);

// Writes lines 1..line_count to `text_path` (CR LF) and as 80-byte records
// to `record_path`, replacing whatever files were there.
void make_department_list(const std::filesystem::path& text_path,
                          const std::filesystem::path& record_path, std::int32_t line_count,
                          std::int32_t departments);
// The same with the lines of same_start_list_line.
void make_same_start_list(const std::filesystem::path& text_path,
                          const std::filesystem::path& record_path, std::int32_t line_count,
                          std::int32_t departments);

// Line n of a list whose every address begins the same: "Person<p> Kim,
// Department <d>" and "   kim.person<p>@<code>.kyn.example" for person p
// (from 0), after the same heading. A text of the start and a number finds
// one address only after the shared start has passed every other.
std::string same_start_list_line(std::int32_t n, std::int32_t departments);

// The people of a list of `line_count` lines of either kind.
std::int32_t people_in(std::int32_t line_count);

// Writes the list where the program finds it, as E-MAIL.KYN and
// KYN-LIST.RND in the working directory, and waits until both are on the
// disk, so that writing them back does not run beside the work then timed.
void make_department_list_here(std::int32_t line_count, std::int32_t departments);

// The list the extraction and census benchmarks run on: 500,000 people in
// 2,000 departments.
inline constexpr std::int32_t kBigListLines = 1'000'000;
inline constexpr std::int32_t kBigListDepartments = 2'000;

// Makes that list in the working directory, `directory`, and prints its
// size, where it is and its first people's lines.
void make_big_department_list_here(const std::filesystem::path& directory);

}  // namespace kyn::bench
