// Any bytes as a set's journal: it is refused (JournalRefused), or it is
// one the program itself writes, byte for byte, and renames only a set's
// own temporary files over that set's files, each file once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_workdir.h"
#include "records/regular_file_reader.h"
#include "records/replacement_file.h"
#include "records/set_journal.h"
#include "text/ascii_case.h"

namespace {

constexpr std::string_view kSetFiles[] = {"KYN-DEPT.CC", "KYN-DEPT.LST", "KYN-DEPT.RND",
                                          "KYN-DEPT.@", "KYN-DEPT.ALL"};

// Names match whatever their ASCII case, as in the duplicate test further down, so two spellings
// of one name count as the same file.
bool a_set_file(std::string_view name) {
  for (const std::string_view file : kSetFiles)
    if (kyn::equal_ignoring_ascii_case(name, file)) return true;
  return false;
}

// An empty input still makes a file: fwrite then returns 0, which equals the size. The result of
// fclose counts too, since buffered bytes may only fail to reach the file there.
void write_whole(const char* name, std::string_view bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kyn::fuzz::enter_scratch_directory();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  write_whole(".KYN-SET.JNL", bytes);
  // Only a refusal is caught below; any other exception leaves the function and ends the run as a
  // failure.
  try {
    const std::optional<kyn::SetJournal> journal = kyn::read_set_journal(".KYN-SET.JNL", kSetFiles);
    // The file was just written, so an answer of no journal is as wrong as an accepted one without
    // renames.
    if (!journal || journal->renames.empty() || bytes.size() > kyn::kLargestJournalBytes)
      std::abort();
    for (std::size_t i = 0; i < journal->renames.size(); ++i) {
      const kyn::PendingRename& rename = journal->renames[i];
      if (!a_set_file(rename.file) || !kyn::is_temporary_name_of(rename.temporary, rename.file))
        std::abort();
      // Each rename is held against the earlier ones only, so every pair is compared once: the
      // third against the first and second.
      for (std::size_t j = 0; j < i; ++j)
        if (kyn::equal_ignoring_ascii_case(journal->renames[j].file, rename.file)) std::abort();
    }
    // With the input gone, the bytes read back can only be those write_set_journal puts there.
    std::remove(".KYN-SET.JNL");
    kyn::write_set_journal(".KYN-SET.JNL", journal->renames);
    if (kyn::RegularFileReader(".KYN-SET.JNL").read_rest() != bytes) std::abort();
  } catch (const kyn::JournalRefused&) {
  }
  std::remove(".KYN-SET.JNL");
  return 0;
}
