#include "terminal_bytes.h"

#include <chrono>
#include <string>

namespace kyn::bench {
namespace {

using std::chrono::milliseconds;

constexpr const char* kPager = "/usr/bin/less";

// The bytes from writing `key` until `shown` holds and the output rests.
long bytes_for(e2e::PtySession& session, std::string_view key, const Condition& shown,
               std::string_view what) {
  const std::size_t before = session.raw_output().size();
  session.type(key);
  expect_screen(session, shown, what, kWorkTimeout);
  session.settle(kQuietAfterKey, kWorkTimeout);
  return static_cast<long>(session.raw_output().size() - before);
}

// The pager answers a key with output, but its screens say little a
// condition could check: any new output, then quiet.
long pager_bytes_for(e2e::PtySession& pager, std::string_view key, std::string_view what) {
  const std::size_t before = pager.raw_output().size();
  return bytes_for(
      pager, key, [&] { return pager.raw_output().size() > before; }, what);
}

// The pager as a user starts it, without any of the user's options, input
// filters or history file.
e2e::SessionOptions pager_options() {
  e2e::SessionOptions options;
  options.environment = {{"LESS", ""},          {"LESSOPEN", ""}, {"LESSCLOSE", ""},
                         {"LESSHISTFILE", "-"}, {"LESSKEY", ""},  {"LESSCHARSET", "utf-8"}};
  return options;
}

// The pattern of the middle department's addresses as a regular
// expression, which the pager's search takes: the period escaped.
std::string pager_pattern(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace

KeyBytes program_key_bytes(ProgramSession& program, const ListFacts& facts) {
  e2e::PtySession& session = program.terminal();
  KeyBytes bytes;
  bytes.page_down = bytes_for(
      session, e2e::keys::kPageDown, [&] { return program.counter_shows(46); }, "the next page");
  bytes.end = bytes_for(
      session, e2e::keys::kEnd, [&] { return program.counter_shows(facts.line_count); },
      "the last page");
  program.search_once(facts.repeated_text, facts.repeated_first);
  bytes.repeated_search = bytes_for(
      session, e2e::keys::kEnter, [&] { return program.counter_shows(facts.repeated_second); },
      "the next occurrence");
  session.type(e2e::keys::kHome);
  expect_screen(
      session, [&] { return program.counter_shows(23); }, "the first page");
  session.settle(kQuietAfterKey);
  return bytes;
}

KeyBytes pager_key_bytes(const BenchList& list, const ListFacts& facts) {
  prepare_utf8_copy(list);
  e2e::PtySession pager(kPager, list.dir, pager_options(), {list.utf8_text().string()});
  expect_screen(
      pager, [&] { return !pager.raw_output().empty(); }, "the pager's first page");
  pager.settle(kQuietAfterKey);
  KeyBytes bytes;
  bytes.page_down = pager_bytes_for(pager, " ", "the pager's next page");
  bytes.end = pager_bytes_for(pager, "G", "the pager's last page");
  pager_bytes_for(pager, "g", "the pager's first page");
  std::string search = "/";
  search += pager_pattern(facts.repeated_text);
  search += '\r';
  pager_bytes_for(pager, search, "the pager's search");
  bytes.repeated_search = pager_bytes_for(pager, "n", "the pager's next occurrence");
  pager.type("q");
  pager.wait_for_exit(milliseconds{2000});
  return bytes;
}

}  // namespace kyn::bench
