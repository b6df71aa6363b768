// The browser on a list of 1,000,000 records: a text search that goes the
// whole way round without a match, the same pass read one record at a time
// for comparison, a letter jump that finds nothing, and 1000 Page Downs
// with their redraws. The screen goes to a terminal that shows nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "browse/letter_jump.h"
#include "browse/list_browser.h"
#include "browse/text_search.h"
#include "console/console.h"
#include "console/still_clock.h"
#include "lists/contact.h"
#include "lists/list_conversion.h"
#include "make_list.h"

namespace kyn::bench {
namespace {

constexpr std::int32_t kListRecords = 1'000'000;
constexpr int kPageDowns = 1000;

// Delivers its keys, then Esc for ever; shows nothing, sounds nothing.
class ScriptedTerminal final : public Terminal {
 public:
  void set_keys(std::vector<std::string> keys) {
    keys_ = std::move(keys);
    next_ = 0;
  }
  void present(const ScreenBuffer&, Cursor) override {}
  std::string poll_key(std::chrono::milliseconds) override {
    return next_ < keys_.size() ? keys_[next_++] : keys::kEsc;
  }
  void flush_input() override {}
  void beep() override {}

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
};

struct Screen {
  ScriptedTerminal terminal;
  // The search's one-second pause after a failure costs nothing on it.
  StillClock clock;
  Console console{terminal, clock};
};

void BM_TextSearchFullWrapFindingNothing(benchmark::State& state) {
  Screen screen;
  ListFile list;
  list.open();
  for (auto _ : state) {
    const SearchState after =
        TextSearch(screen.console, list, 1.0).run(SearchMode::kRepeat, {"nobody#", 23});
    if (after.bottom_record != 23) state.SkipWithError("the search found something");
  }
  state.SetItemsProcessed(state.iterations() * list.record_count());
}
BENCHMARK(BM_TextSearchFullWrapFindingNothing)->Unit(benchmark::kMillisecond);

// The same pass with one read_record per record, folding each into a copy.
void BM_ReadRecordEachRecordFindingNothing(benchmark::State& state) {
  ListFile list;
  list.open();
  const std::string text = "nobody#";
  for (auto _ : state) {
    std::int32_t found = 0;
    for (std::int32_t n = 1; n <= list.record_count() && found == 0; ++n) {
      if (fold_ascii_case(list.read_record(n)).find(text) != std::string::npos) found = n;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * list.record_count());
}
BENCHMARK(BM_ReadRecordEachRecordFindingNothing)->Unit(benchmark::kMillisecond);

void BM_LetterJumpFindingNothing(benchmark::State& state) {
  ListFile list;
  list.open();
  for (auto _ : state) {
    // No line begins with "[": the scan reads the whole list.
    benchmark::DoNotOptimize(find_jump_record(list, 23, '['));
  }
  state.SetItemsProcessed(state.iterations() * list.record_count());
}
BENCHMARK(BM_LetterJumpFindingNothing)->Unit(benchmark::kMillisecond);

// One browser run: the first page, 1000 Page Downs each redrawing 23
// records, then Esc.
void BM_ThousandPageDowns(benchmark::State& state) {
  Screen screen;
  const std::vector<std::string> page_downs(kPageDowns, keys::kPageDown);
  for (auto _ : state) {
    screen.terminal.set_keys(page_downs);
    run_list_browser(screen.console, built_in_contact(), 1.0);
  }
  if (screen.console.cell_char(24, 2) != '2') state.SkipWithError("the page did not move");
  state.SetItemsProcessed(state.iterations() * kPageDowns);
}
BENCHMARK(BM_ThousandPageDowns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kyn::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A fresh directory to work in, holding the big list, removed at the end.
  const kyn::bench::EnteredScratchDir directory("kyn-bench");
  kyn::bench::make_list_file(kyn::kListFileName, kyn::bench::kListRecords);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
