// The lists a side-by-side run works on, made once with the project's
// generator (department_list.h) into a directory of their own under a
// scratch directory, and taken up again by a later run that keeps them.
// Each directory holds the text list E-MAIL.KYN (code page 437, CR LF),
// the record file KYN-LIST.RND it converts into, and, once the pager needs
// it, the same list in UTF-8, as the pager shows text in the terminal's
// own encoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kyn::bench {

struct BenchList {
  std::int32_t lines = 0;
  std::int32_t departments = 0;
  std::filesystem::path dir;

  std::filesystem::path text() const { return dir / "E-MAIL.KYN"; }
  std::filesystem::path records() const { return dir / "KYN-LIST.RND"; }
  std::filesystem::path utf8_text() const { return dir / "E-MAIL.UTF8"; }
  // A place for files the peers write.
  std::filesystem::path peer_output(const std::string& name) const { return dir / name; }
};

// The list of `lines` lines in `departments` departments under `scratch`,
// made unless a complete one is there already.
BenchList prepared_list(const std::filesystem::path& scratch, std::int32_t lines,
                        std::int32_t departments);

// The list of `lines` lines whose every address begins "kim.person"
// (department_list.h), under `scratch`, made unless it is there.
BenchList prepared_same_start_list(const std::filesystem::path& scratch, std::int32_t lines,
                                   std::int32_t departments);

// Makes the list's UTF-8 copy unless it is there.
void prepare_utf8_copy(const BenchList& list);

// "1,000,000" for 1000000.
std::string grouped(long long number);

}  // namespace kyn::bench
