// The parts of the README and the manual that are made from the program's
// tables, written between their marks:
//   <!-- begin NAME: ... -->   ...   <!-- end NAME -->     in README.md
//   .\" begin NAME: ...        ...   .\" end NAME          in the manual
// so that a command, a format or a setting added to its table reaches
// them, and one a row has no words for is named.
//   make_docs FILE...           rewrites the regions of each file
//   make_docs --check FILE...   fails, naming each file that is out of date
// (scripts/make-docs runs the first; a test the second.)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "doc_tables.h"

namespace {

using kyn::docs::Markup;

struct Marks {
  std::string_view begin, end, close;
};

Marks marks_of(Markup markup) {
  if (markup == Markup::kMarkdown) return {"<!-- begin ", "<!-- end ", " -->"};
  return {".\\\" begin ", ".\\\" end ", ""};
}

// The name of the region a line `mark` begins or ends ("NAME" of "<!--
// begin NAME: ... -->"), or none.
std::optional<std::string> region_of(std::string_view line, std::string_view mark,
                                     const Marks& marks) {
  if (!line.starts_with(mark) || !line.ends_with(marks.close)) return std::nullopt;
  line.remove_prefix(mark.size());
  line.remove_suffix(marks.close.size());
  return std::string(line.substr(0, line.find(':')));
}

// `text` with each region's lines made afresh; what is wrong goes to
// `faults`, named after `file`.
std::string remade(const std::string& text, Markup markup, const std::string& file,
                   std::vector<std::string>& faults) {
  const Marks marks = marks_of(markup);
  std::vector<std::string_view> wanted = kyn::docs::region_names(markup);
  std::istringstream lines(text);
  std::string out;
  std::string line;
  std::optional<std::string> inside;  // the region being passed over
  while (std::getline(lines, line)) {
    if (inside) {
      if (region_of(line, marks.end, marks) == inside) {
        out += line + "\n";
        inside.reset();
      }
      continue;
    }
    out += line + "\n";
    const std::optional<std::string> region = region_of(line, marks.begin, marks);
    if (!region) continue;
    std::vector<std::string> region_faults;
    const std::optional<std::string> made = kyn::docs::region_text(*region, markup, region_faults);
    for (const std::string& fault : region_faults) faults.push_back(file + ": " + fault);
    if (made) out += *made;
    std::erase(wanted, *region);
    inside = region;
  }
  if (inside) faults.push_back(file + ": the region " + *inside + " has no end mark");
  for (const std::string_view name : wanted)
    faults.push_back(file + ": no region " + std::string(name));
  return out;
}

std::optional<std::string> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool write_file(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  const int first = check ? 2 : 1;
  if (first >= argc) {
    std::fprintf(stderr, "usage: make_docs [--check] README.md|MANUAL.1.in...\n");
    return 2;
  }
  std::vector<std::string> faults;
  std::vector<std::string> stale;
  for (int i = first; i < argc; ++i) {
    const std::string name = argv[i];
    const std::optional<std::string> text = read_file(name);
    if (!text) {
      faults.push_back(name + ": cannot read it");
      continue;
    }
    const Markup markup = name.ends_with(".md") ? Markup::kMarkdown : Markup::kRoff;
    const std::string made = remade(*text, markup, name, faults);
    if (made == *text) continue;
    if (check)
      stale.push_back(name);
    else if (!write_file(name, made))
      faults.push_back(name + ": cannot write it");
  }
  for (const std::string& fault : faults) std::fprintf(stderr, "make_docs: %s\n", fault.c_str());
  for (const std::string& name : stale)
    std::fprintf(stderr, "make_docs: %s is out of date: run scripts/make-docs\n", name.c_str());
  if (!faults.empty() || !stale.empty()) return 1;
  if (check) std::printf("make_docs: the tables of the README and the manual are up to date\n");
  return 0;
}
