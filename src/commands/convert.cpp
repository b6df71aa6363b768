/*
 * Makes the list file afresh from the text list and holds the row that describes --convert.
 * run_convert first makes sure there is text to convert, then writes the records into a
 * replacement file, commits it, and only then reports the count.
 */
#include "commands/convert.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "commands/base/command_failed.h"
#include "commands/base/command_output.h"
#include "commands/base/exit_status.h"
#include "commands/base/list_in_force.h"
#include "lists/list_conversion.h"
#include "lists/set_files.h"
#include "records/file_set.h"
#include "records/replacement_file.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

// Made by the one who may write the list's directory; runs there take
// turns, so readers see the earlier file or the new one.
int run_convert(const CommandContext& context) {
  const ListLocation location = list_in_force(*context.settings);
  const std::filesystem::path& text_path = location.text_list;
  // Settled before the replacement set is made, so a missing or empty text list ends the run with
  // no replacement begun.
  switch (take_stock_of_text_list(text_path)) {
    case TextListState::kMissing:
      throw CommandFailed{"no " + text_path.string() + " to convert"};
    case TextListState::kEmpty:
      throw CommandFailed{text_path.string() + " is empty, and is removed"};
    case TextListState::kPresent:
      break;
  }
  ReplacementSet files(set_file_names());
  // This names shared_list and not list_file, which may be the user's own copy. The reference
  // belongs to the set, so `files` must outlive its use.
  ReplacementFile& list = files.add(location.shared_list.string());
  const std::int32_t records = convert_text_list(text_path, list);
  // Comes after the conversion, so one that throws never gets as far as putting its file in place.
  files.commit(&context.output);
  std::printf("%d records in %s\n", records, visible_text(location.shared_list.string()).c_str());
  // A short list is put in place all the same and the status stays kDone; only the notice tells of
  // it.
  if (records < kFewestListLines)
    context.output.notice(text_path.string() + " holds " + too_short(records));
  return exit_status::kDone;
}

// Its rows of the README's table of commands.
constexpr ReadmeLine kReadme[] = {
    {"`kyn-list --convert`",
     "makes `KYN-LIST.RND` afresh from `E-MAIL.KYN` (take up a changed list) and prints the number "
     "of records"},
};

}  // namespace

// Does not ask for needs_list, as --census does: this command makes the list file and must run
// where there is none yet.
const Command kConvertCommand = {
    .name = "--convert",
    .run = run_convert,
    .needs_settings = true,
    .takes_turns = true,
    .usage = "--convert",
    .usage_place = 2,
    .section = HelpSection::kWritesFiles,
    .help = "  --convert                 make KYN-LIST.RND afresh from E-MAIL.KYN\n",
    .readme = kReadme,
    .synopsis = R"roff(.B \-\-convert
)roff",
    .manual = R"roff(.TP
.B \-\-convert
Make
.I KYN-LIST.RND
afresh from
.IR E-MAIL.KYN ,
whatever the size of the earlier one, and print the number of records.
)roff",
};

}  // namespace kyn
