// kyn-list-import, the program kyn-list --import runs: the import is a
// program of its own so that the libraries only it needs (LDAP with its
// TLS and SASL, the CSV library, ICU) cost the screens and the other
// commands nothing when they start. kyn-list has entered the directory
// of -C and checked the command line; this program is run with what
// followed --import:
//
//   kyn-list-import [--dry-run] [--force] [--] [SOURCE]
//
// Its messages begin "kyn-list: " as the other commands' do, and its exit
// statuses are theirs: 0 done, 1 failed or refused (nothing written), 2 a
// usage error or no source, 3 a dry run that would change nothing.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/base/exit_status.h"
#include "import_progress.h"
#include "lists/import/import_run.h"
#include "lists/list_location.h"
#include "lists/set_files.h"
#include "lists/settings.h"
#include "records/file_set.h"
#include "text/visible_text.h"

namespace kyn {
namespace {

constexpr const char* kUsage = "usage: kyn-list [-C DIR] --import [--dry-run] [--force] [SOURCE]";

class PrintedReport final : public ImportReport {
 public:
  explicit PrintedReport(TerminalProgress& progress) : progress_(progress) {}
  void notice(const std::string& message) override {
    progress_.clear();
    std::fprintf(stderr, "kyn-list: %s\n", visible_text(message).c_str());
  }
  // Pasted into the settings file as they stand: their escapes are TOML's.
  void settings_lines(const std::string& lines) override {
    progress_.clear();
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = std::min(lines.find('\n', at), lines.size());
      std::fprintf(stderr, "%s\n", visible_text(lines.substr(at, end - at)).c_str());
      at = end + 1;
    }
  }
  void answer(const std::string& line) override {
    progress_.clear();
    std::printf("%s\n", visible_text(line).c_str());
  }

 private:
  TerminalProgress& progress_;
};

class WaitingNotice final : public TurnObserver {
 public:
  void waiting_for_another_run() override {
    std::fputs("kyn-list: waiting for another run in this directory to finish writing its files\n",
               stderr);
  }
};

void say(const std::string& message) {
  std::fprintf(stderr, "kyn-list: %s\n", visible_text(message).c_str());
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "kyn-list: %s\n%s\n", visible_text(message).c_str(), kUsage);
  return exit_status::kUsageError;
}

struct Arguments {
  ImportRequest request;
  std::string error;
};

Arguments parse(int argc, char** argv) {
  Arguments parsed;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!options_end && word == "--dry-run") {
      parsed.request.dry_run = true;
    } else if (!options_end && word == "--force") {
      parsed.request.force = true;
    } else if (!options_end && word == "--") {
      options_end = true;
    } else if (!options_end && word.starts_with("-") && word != "-") {
      parsed.error = "unknown argument \"" + word + "\"";
    } else if (parsed.request.source.empty()) {
      parsed.request.source = word;
    } else {
      parsed.error = "--import takes one SOURCE";
    }
    if (!parsed.error.empty()) break;
  }
  return parsed;
}

// A set of the list's files, or of the result files, that a killed run
// left half in place is finished before anything is read: in the working
// directory and in the list's.
void finish_or_tidy(const ListLocation& location, bool only_reads, TurnObserver& turn) {
  const std::vector<std::filesystem::path> folders =
      location.directory.empty() ? std::vector<std::filesystem::path>{{}}
                                 : std::vector<std::filesystem::path>{{}, location.directory};
  for (const std::filesystem::path& folder : folders) {
    const std::optional<std::string> notice =
        only_reads ? tidy_before_reading(set_file_names(), folder)
                   : finish_interrupted_replacements(set_file_names(), &turn, folder);
    if (notice) say(*notice);
  }
}

int run(const Arguments& arguments) {
  TerminalProgress progress;
  PrintedReport report(progress);
  WaitingNotice waiting;
  try {
    const Settings settings = load_settings();
    finish_or_tidy(locate_list(settings.list_directory), arguments.request.dry_run, waiting);
    const ImportOutcome outcome =
        run_import(arguments.request, settings, report, progress, &waiting);
    progress.clear();
    switch (outcome) {
      case ImportOutcome::kWouldChangeNothing:
        return exit_status::kNothingWouldChange;
      case ImportOutcome::kWritten:
      case ImportOutcome::kUnchanged:
      case ImportOutcome::kWouldChange:
        return exit_status::kDone;
    }
  } catch (const ImportWithoutSource& missing) {
    progress.clear();
    return usage_error(missing.what());
  } catch (const std::exception& error) {  // a file error names the file and why
    progress.clear();
    say(error.what());
  }
  return exit_status::kFailed;
}

}  // namespace
}  // namespace kyn

int main(int argc, char** argv) {
  // A file-size limit fails a write as a full disk does, with a message.
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_ALL, "");
  const kyn::Arguments arguments = kyn::parse(argc, argv);
  if (!arguments.error.empty()) return kyn::usage_error(arguments.error);
  const int status = kyn::run(arguments);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kyn-list: cannot write the answer: %s\n", std::strerror(errno));
    return kyn::exit_status::kFailed;
  }
  return status;
}
