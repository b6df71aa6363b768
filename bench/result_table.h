// The one table a side-by-side run prints: each measurement with the
// program's figure, its peer's, their ratio and the target it is held to,
// marked "pass" or "MISS"; then how each figure grows with the list. It is
// printed as Markdown, so a run's output can stand in RESULTS.md as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kyn::bench {

// The figures of the rounds of one side of a measurement.
class Samples {
 public:
  void add(double value) { values_.push_back(value); }
  bool empty() const { return values_.empty(); }
  std::size_t size() const { return values_.size(); }
  double median() const;
  double minimum() const;

 private:
  std::vector<double> values_;
};

// Figures as the table shows them.
std::string milliseconds_text(double seconds);
std::string ratio_text(double ratio);

struct TableRow {
  std::string what;
  std::int32_t lines = 0;
  std::string program, program_minimum;
  std::string peer, peer_minimum;
  std::string ratio;
  std::string target;
  std::optional<bool> met;  // nothing: the figure has no target on this list
};

class ResultTable {
 public:
  // Times of both sides, held to program / peer (of the medians) <= `at_most`
  // where the list has a target.
  void add_timed(const std::string& what, std::int32_t lines, const Samples& program,
                 const Samples& peer, std::optional<double> at_most);
  // Times of the program alone, held to a median under `under_seconds`.
  void add_time_alone(const std::string& what, std::int32_t lines, const Samples& program,
                      double under_seconds);
  // A count on both sides, held to program / peer <= `at_most`.
  void add_counted(const std::string& what, std::int32_t lines, long program, long peer,
                   double at_most);
  void add_row(TableRow row) { rows_.push_back(std::move(row)); }

  // The figures of `what` on one list, for the growth lines, shown with
  // `format`; a peer median of 0 for none.
  struct GrowthPoint {
    double median = 0;
    double minimum = 0;
    double peer_median = 0;
  };
  void note_growth(const std::string& what, std::int32_t lines, GrowthPoint point,
                   std::string (*format)(double) = milliseconds_text);

  void print(std::FILE* out) const;
  void print_growth(std::FILE* out) const;
  int misses() const;

 private:
  struct Growth {
    std::map<std::int32_t, GrowthPoint> by_lines;
    std::string (*format)(double) = milliseconds_text;
  };
  struct GrowthLine {
    std::string what, figures, grew, lines_grew;
    std::optional<bool> linear;  // at the last step, to the largest list
  };
  static GrowthLine growth_line(const std::string& what, const Growth& growth);
  std::vector<TableRow> rows_;
  std::vector<std::pair<std::string, Growth>> growth_;
};

}  // namespace kyn::bench
