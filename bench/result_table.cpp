/*
 * Turns measurements into finished table rows and, beside them, keeps the raw figures from which
 * growth is worked out. Targets are judged when a row is added, on unrounded numbers. Adding times
 * fills both stores, while counts and ready-made rows go to the table alone. Growth lines are
 * computed afresh from the stored figures both for printing and for counting misses, so the two
 * agree.
 */
#include "result_table.h"

#include <algorithm>
#include <cmath>

#include "bench_lists.h"

namespace kyn::bench {
namespace {

// Cost grows linearly when, from one list to a larger one, it grows by no
// more than the number of lines does, give or take this much for noise.
constexpr double kLinearSlack = 1.25;

// `format` must take exactly one double. The result is cut at 63 characters.
std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Nothing means that no target applies, which leaves the cell empty and is not a miss.
std::string mark(const std::optional<bool>& met) {
  if (!met) return "";
  return *met ? "pass" : "**MISS**";
}

// A table cell: a "|" of a command line would end the cell.
std::string cell(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string growth_text(double from, double to) {
  return from > 0 ? "\u00d7" + printed("%.2f", to / from) : "-";
}

}  // namespace

// Sorts a copy, so the samples keep their order. An even number of them takes the mean of the
// middle two: 1, 2, 4 and 9 give 3. No samples give 0.
double Samples::median() const {
  if (values_.empty()) return 0;
  std::vector<double> sorted = values_;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double Samples::minimum() const {
  return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
}

std::string milliseconds_text(double seconds) {
  // Short times keep one decimal: 0.0123 s becomes "12.3 ms", 0.25 s becomes "250 ms".
  return printed(seconds < 0.1 ? "%.1f ms" : "%.0f ms", seconds * 1e3);
}

std::string ratio_text(double ratio) {
  return printed("%.2f", ratio);
}

void ResultTable::add_timed(const std::string& what, std::int32_t lines, const Samples& program,
                            const Samples& peer, std::optional<double> at_most) {
  const double ratio = program.median() / peer.median();
  TableRow row{what,
               lines,
               milliseconds_text(program.median()),
               milliseconds_text(program.minimum()),
               milliseconds_text(peer.median()),
               milliseconds_text(peer.minimum()),
               ratio_text(ratio),
               "",
               std::nullopt};
  if (at_most) {
    row.target = "\u2264 " + printed("%.2g", *at_most);
    // Compares the unrounded ratio: 0.504 against a target of 0.5 is shown as 0.50 and still
    // misses.
    row.met = ratio <= *at_most;
  }
  rows_.push_back(std::move(row));
  note_growth(what, lines, {program.median(), program.minimum(), peer.median()});
}

void ResultTable::add_time_alone(const std::string& what, std::int32_t lines,
                                 const Samples& program, double under_seconds) {
  rows_.push_back({what, lines, milliseconds_text(program.median()),
                   milliseconds_text(program.minimum()), "", "", "",
                   "< " + milliseconds_text(under_seconds), program.median() < under_seconds});
  // The 0 stands for no peer, and growth_line then leaves the peer's part out.
  note_growth(what, lines, {program.median(), program.minimum(), 0});
}

void ResultTable::add_counted(const std::string& what, std::int32_t lines, long program, long peer,
                              double at_most) {
  const double ratio = static_cast<double>(program) / static_cast<double>(peer);
  // Three significant digits, because a limit of 1.25 would lose its last one with the two that
  // add_timed prints.
  rows_.push_back({what, lines, grouped(program), "", grouped(peer), "", ratio_text(ratio),
                   "\u2264 " + printed("%.3g", at_most), ratio <= at_most});
}

// Figures belong together by the exact text of `what`, and a second point for the same number of
// lines replaces the first. New names go to the end, so the growth table lists them in the order
// they were first noted.
void ResultTable::note_growth(const std::string& what, std::int32_t lines, GrowthPoint point,
                              std::string (*format)(double)) {
  auto found = std::find_if(growth_.begin(), growth_.end(),
                            [&](const auto& entry) { return entry.first == what; });
  if (found == growth_.end()) found = growth_.insert(growth_.end(), {what, Growth{}});
  found->second.by_lines[lines] = point;
  found->second.format = format;
}

void ResultTable::print(std::FILE* out) const {
  std::fprintf(out,
               "| measurement | lines | program median | program min | peer median | peer min "
               "| program / peer | target | |\n"
               "|---|--:|--:|--:|--:|--:|--:|:-:|---|\n");
  for (const TableRow& row : rows_) {
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", cell(row.what).c_str(),
                 grouped(row.lines).c_str(), row.program.c_str(), row.program_minimum.c_str(),
                 row.peer.c_str(), row.peer_minimum.c_str(), row.ratio.c_str(), row.target.c_str(),
                 mark(row.met).c_str());
  }
}

// A figure on every list it was taken on, and its growth from one list to
// the next larger. The last step is held to linear growth by the minima,
// which other work on the machine disturbs least.
ResultTable::GrowthLine ResultTable::growth_line(const std::string& what, const Growth& growth) {
  GrowthLine line{what, "", "", "", std::nullopt};
  const GrowthPoint* previous = nullptr;
  std::int32_t previous_lines = 0;
  // The map runs by rising line count, whatever order the lists were added in.
  for (const auto& [lines, point] : growth.by_lines) {
    line.figures +=
        (line.figures.empty() ? "" : ", ") + grouped(lines) + ": " + growth.format(point.median);
    if (previous != nullptr) {
      const double line_factor = static_cast<double>(lines) / previous_lines;
      line.grew += (line.grew.empty() ? "" : ", then ") +
                   growth_text(previous->median, point.median) + " (minima " +
                   growth_text(previous->minimum, point.minimum);
      if (previous->peer_median > 0)
        line.grew += "; peer " + growth_text(previous->peer_median, point.peer_median);
      line.grew += ")";
      line.lines_grew +=
          (line.lines_grew.empty() ? "" : ", then ") + growth_text(previous_lines, lines);
      line.linear = point.minimum <= previous->minimum * line_factor * kLinearSlack;
    }
    // Points at the map's own element, not a copy, so it is still valid on the next turn.
    previous = &point;
    previous_lines = lines;
  }
  return line;
}

void ResultTable::print_growth(std::FILE* out) const {
  std::fprintf(out,
               "| measurement | program's median | growth of the medians (of the minima; of the "
               "peer's medians) | lines grew | linear: the minima's last step \u2264 lines "
               "\u00d7 %.2f | |\n|---|---|---|---|:-:|---|\n",
               kLinearSlack);
  for (const auto& [what, growth] : growth_) {
    const GrowthLine line = growth_line(what, growth);
    std::fprintf(out, "| %s | %s | %s | %s | %s | %s |\n", cell(line.what).c_str(),
                 line.figures.c_str(), line.grew.c_str(), line.lines_grew.c_str(),
                 line.linear ? (*line.linear ? "yes" : "no") : "", mark(line.linear).c_str());
  }
}

// A growth line that is not linear counts as one miss, just as a row over its target does. Figures
// without a verdict add nothing.
int ResultTable::misses() const {
  auto missed = [](const std::optional<bool>& met) { return met.has_value() && !*met; };
  int count = 0;
  for (const TableRow& row : rows_) count += missed(row.met);
  for (const auto& [what, growth] : growth_) count += missed(growth_line(what, growth).linear);
  return count;
}

}  // namespace kyn::bench
