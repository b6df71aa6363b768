/*
 * Builds the parts of the README and of the manual page that follow from the program's own tables
 * of commands, extraction formats and settings. A caller asks region_names() which regions a
 * markup has and region_text() for each one; that picks a builder, which walks its table and
 * writes Markdown or man(7) source. Builders do not stop at a row that lacks its words: they add a
 * sentence to the shared `faults` list and go on, so one run reports every gap. A region with a
 * new fault yields no text.
 */
#include "doc_tables.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <variant>

#include "command_table.h"
#include "commands/base/command.h"
#include "lists/department_table.h"
#include "lists/formats/extraction_formats.h"
#include "lists/settings.h"
#include "text/word_list.h"

namespace kyn::docs {
namespace {

// The commands people are told of, in the order of the usage line, which
// the README and the manual keep.
std::vector<const Command*> listed_commands() {
  std::vector<const Command*> listed;
  for (const Command* command : commands())
    if (command->section != HelpSection::kUnlisted) listed.push_back(command);
  // std::sort does not keep the order of equal elements, so usage places must differ for the order
  // to be settled.
  std::sort(listed.begin(), listed.end(),
            [](const Command* a, const Command* b) { return a->usage_place < b->usage_place; });
  return listed;
}

// "a, b or c", each word between `before` and `after`.
std::string listed_between(std::span<const std::string_view> words, std::string_view before,
                           std::string_view after) {
  // For a and b between backquotes the result is "`a` or `b`".
  std::vector<std::string> wrapped;
  for (const std::string_view word : words)
    wrapped.push_back(std::string(before) + std::string(word) + std::string(after));
  return kyn::listed(wrapped);
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again: "-" becomes "\-" once and the loop ends. `from` must not be empty, as an empty
  // string is found at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// `text` of `command` with its formats in the place of "{formats}" (a
// sentence's list) and "{formats|}" (one after another between bars).
std::string with_formats(std::string_view text, const Command& command, Markup markup,
                         std::vector<std::string>& faults) {
  std::string out(text);
  // Most callers' texts may come from commands without formats; only a text that names them needs
  // the function below.
  if (out.find("{formats") == std::string::npos) return out;
  if (command.formats == nullptr) {
    faults.push_back(std::string(command.name) + " names {formats} but has none");
    return out;
  }
  const std::span<const std::string_view> formats = command.formats();
  const bool markdown = markup == Markup::kMarkdown;
  std::string bars;
  // The bar goes before each format but the first. Inside a Markdown table a bare bar would end
  // the cell, hence the backslash: x and y give "x\|y" there and "x|y" in the manual.
  for (const std::string_view format : formats)
    bars += (bars.empty() ? "" : markdown ? "\\|" : "|") + std::string(format);
  out = replaced(std::move(out), "{formats|}", bars);
  out = replaced(
      std::move(out), "{formats}",
      markdown ? listed_between(formats, "`", "`") : listed_between(formats, "\\fB", "\\fP"));
  // Both known forms are gone by now, so whatever still begins this way is misspelt, such as
  // "{formats,}".
  if (out.find("{formats") != std::string::npos)
    faults.push_back(std::string(command.name) + ": a {formats...} of no known form");
  return out;
}

// A command's word as man(7) writes it: "\-\-check".
std::string roff_word(std::string_view word) {
  return replaced(std::string(word), "-", "\\-");
}

std::string readme_commands(std::vector<std::string>& faults) {
  std::string text =
      "\n"
      "| command | what it does |\n"
      "|---|---|\n"
      "| `kyn-list` | the full-screen program |\n";
  for (const Command* command : listed_commands()) {
    // Only listed commands come this far, so leaving a row's readme empty is a fault and not a way
    // to hide a command.
    if (command->readme.empty())
      faults.push_back(std::string(command->name) +
                       " has no row of the README's table of commands (its row's readme)");
    for (const ReadmeLine& line : command->readme)
      text += "| " + with_formats(line.command, *command, Markup::kMarkdown, faults) + " | " +
              with_formats(line.what, *command, Markup::kMarkdown, faults) + " |\n";
  }
  return text + "| `-C DIR` before any of them | works in `DIR` |\n\n";
}

std::string readme_formats(std::vector<std::string>& faults) {
  std::string text =
      "\n"
      "| format | what it prints, for `Sköldkvist Sven, Hjortronlära` / "
      "`sven.skoldkvist@qrt.kyn.example` |\n"
      "|---|---|\n";
  for (const ExtractionFormat& format : extraction_formats()) {
    if (format.readme.empty())
      faults.push_back("the format " + std::string(format.name) +
                       " has no words for the README's table (its row's readme)");
    text += "| `" + std::string(format.name) + "` | " + std::string(format.readme) + " |\n";
  }
  return text + "\n";
}

std::string manual_synopsis(std::vector<std::string>& faults) {
  std::string text =
      ".B kyn-list\n"
      ".RB [ \\-C\n"
      ".IR dir ]\n";
  // The commands that work on the files first, then those that only answer.
  std::vector<const Command*> in_order;
  // Two passes over the same sorted list: the usage order holds within each group, and the group
  // that only answers comes last.
  for (const bool answers : {false, true})
    for (const Command* command : listed_commands())
      if ((command->section == HelpSection::kAnswers) == answers) in_order.push_back(command);
  for (const Command* command : in_order) {
    // Not yet a fault, since the line of another command may name this one; the check after the
    // loop decides.
    if (command->synopsis.empty()) continue;
    text += ".br\n.B kyn-list\n";
    if (command->section != HelpSection::kAnswers) text += ".RB [ \\-C\n.IR dir ]\n";
    text += with_formats(command->synopsis, *command, Markup::kRoff, faults);
  }
  // Runs once the text is complete, and looks for the name with its hyphens escaped, the way the
  // synopsis has to spell it.
  for (const Command* command : in_order)
    if (text.find(roff_word(command->name)) == std::string::npos)
      faults.push_back(std::string(command->name) +
                       " is in no line of the manual's synopsis (its row's synopsis)");
  return text;
}

// The manual's entries of the commands that only answer (`answers`), or
// of the others.
std::string manual_entries(bool answers, std::vector<std::string>& faults) {
  std::string text;
  for (const Command* command : listed_commands()) {
    if ((command->section == HelpSection::kAnswers) != answers) continue;
    if (command->manual.empty())
      faults.push_back(std::string(command->name) +
                       " has no entry in the manual (its row's manual)");
    // Entries are joined with nothing between them, so each must end its own last line: man(7)
    // knows a request only at the start of a line.
    text += with_formats(command->manual, *command, Markup::kRoff, faults);
  }
  return text;
}

std::string manual_formats(std::vector<std::string>& faults) {
  std::string text;
  for (const ExtractionFormat& format : extraction_formats()) {
    if (format.manual.empty())
      faults.push_back("the format " + std::string(format.name) +
                       " has no entry in the manual (its row's manual)");
    // The format's manual text must end in a line end too, or the next .TP would be read as words.
    text += ".TP\n.B " + std::string(format.name) + "\n" + std::string(format.manual);
  }
  return text;
}

// The setting as the file names it: "[table] key", or "[table]" for a
// table taken whole.
std::string setting_name(const SettingRow& row) {
  std::string name = "[";
  name += row.table;
  name += ']';
  if (!row.key.empty()) (name += ' ') += row.key;
  return name;
}

// `text` in backquotes, as code.
std::string as_code(std::string_view text) {
  std::string code = "`";
  code += text;
  return code + "`";
}

// What `row` holds, in plain text with `code` in backquotes; the lines of
// the contact are named from their table, before it.
std::string setting_doc(const SettingRow& row) {
  // The contact is one row for several lines of the file, so their keys are put first: "`a`, `b`
  // and `c`: " and then the row's doc.
  if (!std::holds_alternative<Contact Settings::*>(row.place)) return std::string(row.doc);
  std::vector<std::string> keys;
  for (const ContactField& field : kContactFields) keys.push_back(as_code(field.key));
  return listed(keys, "and") + ": " + std::string(row.doc);
}

// What `row` is when the file leaves it out.
std::string setting_left_out(const SettingRow& row) {
  // Words written for the case win; without them the built-in value is shown as code.
  std::string text = row.left_out.empty() ? as_code(row.built_in) : std::string(row.left_out);
  if (std::holds_alternative<DepartmentTable Settings::*>(row.place))
    text += " (" + std::to_string(built_in_departments().rows().size()) + " departments)";
  return text;
}

// Plain text with `code` in backquotes as man(7) writes it: code in bold,
// its hyphens as such.
std::string roff_text(std::string_view text) {
  std::string out;
  // Each backquote flips this, so they must come in pairs or the bold runs on. "`a-b` c-d" becomes
  // "\fBa\-b\fP c-d": only the hyphen in code is escaped.
  bool code = false;
  for (const char c : text) {
    if (c == '`') {
      out += code ? "\\fP" : "\\fB";
      code = !code;
    } else if (c == '-' && code) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string readme_settings(std::vector<std::string>& faults) {
  std::string text =
      "\n"
      "| setting | what it holds | left out |\n"
      "|---|---|---|\n";
  for (const SettingRow& row : setting_rows()) {
    if (row.doc.empty())
      faults.push_back("the setting " + setting_name(row) +
                       " has no words for the tables (its row's doc)");
    text += "| `" + setting_name(row) + "` | " + setting_doc(row) + " | " + setting_left_out(row) +
            " |\n";
  }
  return text + "\n";
}

std::string manual_settings(std::vector<std::string>& faults) {
  std::string text = ".RS\n";
  for (const SettingRow& row : setting_rows()) {
    if (row.doc.empty())
      faults.push_back("the setting " + setting_name(row) +
                       " has no words for the tables (its row's doc)");
    std::string doc = roff_text(setting_doc(row));
    // An empty doc has no first character to change. One that starts with code begins with a
    // backslash, which toupper leaves alone. The cast is needed because toupper is undefined for
    // negative values other than EOF.
    if (!doc.empty()) doc[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(doc[0])));
    text += ".TP\n.B " + setting_name(row) + "\n" + doc + "; left out, " +
            roff_text(setting_left_out(row)) + ".\n";
  }
  return text + ".RE\n";
}

}  // namespace

std::vector<std::string_view> region_names(Markup markup) {
  // These names must match the branches of region_text(), which reports any other as a fault.
  if (markup == Markup::kMarkdown) return {"commands", "formats", "settings"};
  return {"synopsis", "options", "commands", "formats", "settings"};
}

std::optional<std::string> region_text(std::string_view name, Markup markup,
                                       std::vector<std::string>& faults) {
  // The caller's list may already hold faults of earlier regions, so only growth during this call
  // counts against this one.
  const std::size_t faults_before = faults.size();
  std::string text;
  if (markup == Markup::kMarkdown && name == "commands") {
    text = readme_commands(faults);
  } else if (markup == Markup::kMarkdown && name == "formats") {
    text = readme_formats(faults);
  } else if (markup == Markup::kMarkdown && name == "settings") {
    text = readme_settings(faults);
  } else if (markup == Markup::kRoff && name == "settings") {
    text = manual_settings(faults);
  } else if (markup == Markup::kRoff && name == "synopsis") {
    text = manual_synopsis(faults);
  } else if (markup == Markup::kRoff && name == "options") {
    // "options" and "commands" split the listed commands between them by this flag, so each has
    // its entry in exactly one of the two.
    text = manual_entries(true, faults);
  } else if (markup == Markup::kRoff && name == "commands") {
    text = manual_entries(false, faults);
  } else if (markup == Markup::kRoff && name == "formats") {
    text = manual_formats(faults);
  } else {
    faults.push_back("no region is called \"" + std::string(name) + "\"");
  }
  if (faults.size() != faults_before) return std::nullopt;
  return text;
}

}  // namespace kyn::docs
