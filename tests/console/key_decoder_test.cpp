/*
 * Plays scripted terminal input into a KeyDecoder and compares the keys it hands back with the
 * list expected. Most tests are tables of rows run through expect_cases and decode; each row gets
 * a fresh decoder, which is emptied after every step but a flush. Time is a step like the others,
 * so nothing here waits. A key is a string: one byte for a character, or byte 0 and a second byte
 * for keys such as the arrows. Tests of holding, of the bound on waiting keys and of a flush's
 * direct effect drive a decoder by hand.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kyn {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The keys typed ahead are dropped here, as a screen drops them.
struct Flush {};

// One thing the terminal layer hands over: bytes as typed (each one a
// character), one Unicode character, a key it recognised, or a quiet time;
// or a flush.
using Step = std::variant<std::string, char32_t, NamedKey, milliseconds, Flush>;

// The length is given because the literals begin with byte 0: built from the pointer alone, the
// string would be empty, and an empty string is take_key's way to say that no key waits.
std::string pc(const char* bytes, std::size_t length) {
  return std::string(bytes, length);
}
// Byte 0 in front keeps these apart from typed letters: Up is byte 0 and H, a typed H is the
// single byte.
const std::string kUp = pc("\0H", 2);
const std::string kDown = pc("\0P", 2);
const std::string kLeft = pc("\0K", 2);
const std::string kRight = pc("\0M", 2);
const std::string kHome = pc("\0G", 2);
const std::string kEnd = pc("\0O", 2);
const std::string kPageUp = pc("\0I", 2);
const std::string kPageDown = pc("\0Q", 2);
const std::string kInsert = pc("\0R", 2);
const std::string kDelete = pc("\0S", 2);
const std::string kF1 = pc("\0;", 2);
const std::string kF2 = pc("\0<", 2);
const std::string kF3 = pc("\0=", 2);
const std::string kF4 = pc("\0>", 2);
const std::string kF5 = pc("\0?", 2);
const std::string kEsc = "\x1b";

// The keys are all that may come out, in that order; an empty list claims that no key arrives.
struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> keys;
};

// The decoder lives through all the steps, so a sequence may begin in one and end in another.
// Input still undecided after the last step is missing from the result: Esc and 99 ms give an
// empty list.
std::vector<std::string> decode(const std::vector<Step>& steps,
                                milliseconds escape_delay = kDefaultEscapeDelay) {
  KeyDecoder decoder(escape_delay);
  std::vector<std::string> keys;
  for (const Step& step : steps) {
    if (const auto* bytes = std::get_if<std::string>(&step)) {
      // Where char is signed, byte 0xE0 would widen to 0xFFFFFFE0 without the cast.
      for (const char byte : *bytes) decoder.feed_character(static_cast<unsigned char>(byte));
    } else if (const auto* character = std::get_if<char32_t>(&step)) {
      decoder.feed_character(*character);
    } else if (const auto* key = std::get_if<NamedKey>(&step)) {
      decoder.feed_key(*key);
    } else if (const auto* quiet = std::get_if<milliseconds>(&step)) {
      decoder.quiet_for(*quiet);
    } else {
      decoder.drop_typed_ahead();
      continue;  // nothing waits to be taken
    }
    // One step may give several keys, as the bytes of "aZ4" do, so taking goes on until the empty
    // string.
    for (std::string k = decoder.take_key(); !k.empty(); k = decoder.take_key()) keys.push_back(k);
  }
  return keys;
}

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.steps), c.keys);
  }
}

// Several sequences lead to one key, four of them to End. Rows with sequences back to back also
// check that the last byte of one leaves the decoder ready for the next Esc.
TEST(KeyDecoder, common_sequences_typed_as_bytes_give_their_keys) {
  expect_cases({
      {"End as tmux sends it", {"\x1b[4~"}, {kEnd}},
      {"End, rxvt", {"\x1b[8~"}, {kEnd}},
      {"End, xterm normal mode", {"\x1b[F"}, {kEnd}},
      {"End, xterm application mode", {"\x1bOF"}, {kEnd}},
      {"Home, linux console", {"\x1b[1~"}, {kHome}},
      {"Home, rxvt", {"\x1b[7~"}, {kHome}},
      {"Home, xterm normal mode", {"\x1b[H"}, {kHome}},
      {"Home, xterm application mode", {"\x1bOH"}, {kHome}},
      {"Page Up", {"\x1b[5~"}, {kPageUp}},
      {"Page Down", {"\x1b[6~"}, {kPageDown}},
      {"Insert", {"\x1b[2~"}, {kInsert}},
      {"Delete", {"\x1b[3~"}, {kDelete}},
      {"arrows, normal mode", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {kUp, kDown, kRight, kLeft}},
      {"arrows, application mode", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {kUp, kDown, kRight, kLeft}},
      {"F1-F4, VT100", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {kF1, kF2, kF3, kF4}},
      {"F1-F4, VT220", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, {kF1, kF2, kF3, kF4}},
      {"F1 and F5, linux console", {"\x1b[[A\x1b[[E"}, {kF1, kF5}},
      {"F10 and F12", {"\x1b[21~\x1b[24~"}, {pc("\0D", 2), pc("\0\x86", 2)}},
      {"Shift-Tab", {"\x1b[Z"}, {pc("\0\x0F", 2)}},
  });
}

// A sequence ended too early would leak its tail as keys, one ended too late would swallow the x.
// In "\x1bOxx" the first x is the final byte and the second is the key.
TEST(KeyDecoder, other_escape_sequences_are_dropped_whole) {
  // Each is followed by "x": the sequence leaves nothing, the key after it
  // still arrives.
  expect_cases({
      {"unknown function key", {"\x1b[25~x"}, {"x"}},
      {"Ctrl-Up", {"\x1b[1;5Ax"}, {"x"}},
      {"device attributes answer",
       {"\x1b[?64;1;2;6;9;15;18;21;22c"
        "x"},
       {"x"}},
      {"intermediate byte", {"\x1b[2 qx"}, {"x"}},
      {"mouse report", {"\x1b[<0;12;5Mx"}, {"x"}},
      {"bracketed paste start", {"\x1b[200~x"}, {"x"}},
      {"SS3 with an unknown final byte", {"\x1bOxx"}, {"x"}},
      {"SS3 with a modifier", {"\x1bO2Px"}, {"x"}},
      {"linux console with an unknown letter", {"\x1b[[Zx"}, {"x"}},
      {"two in a row", {"\x1b[99~\x1b[1;2Fx"}, {"x"}},
  });
}

TEST(KeyDecoder, sequence_longer_than_the_decoder_keeps_is_still_taken_whole) {
  const std::string parameters(10000, '1');
  EXPECT_EQ(decode({"\x1b[" + parameters + "~x"}), std::vector<std::string>{"x"});
  // As many semicolons as the decoder's limit stand before "4~", so the tail alone looks like the
  // end of the End key's sequence; it must not be taken for one.
  EXPECT_EQ(decode({"\x1b[" + std::string(KeyDecoder::kMaxSequenceBytes, ';') + "4~"}),
            std::vector<std::string>{})
      << "a known sequence behind a long prefix is no key";
}

// With the default delay 99 ms of quiet settles nothing, while 100 ms makes a held Esc a key and
// discards an unfinished sequence. What comes after that is plain typing: the "5" arrives as
// itself.
TEST(KeyDecoder, esc_waits_for_the_escape_delay_and_a_sequence_for_its_end) {
  expect_cases({
      {"Esc alone, not yet", {"\x1b", 99ms}, {}},
      {"Esc alone after the delay", {"\x1b", 99ms, 100ms}, {kEsc}},
      {"Esc twice", {"\x1b\x1b", 100ms}, {kEsc, kEsc}},
      {"sequence split by 40 ms", {"\x1b", 40ms, "[6~"}, {kPageDown}},
      {"sequence split inside", {"\x1b[2", 40ms, "5~x"}, {"x"}},
      {"unfinished sequence dropped after the delay", {"\x1b[2", 100ms, "5"}, {"5"}},
      {"unfinished SS3 dropped after the delay", {"\x1bO", 100ms, "P"}, {"P"}},
      {"quiet with nothing held", {100ms, 5000ms, "a"}, {"a"}},
  });
}

// The literals are split after \x1b where a, 4 or another hex digit follows, because a hex escape
// takes in every hex digit behind it.
TEST(KeyDecoder, alt_and_a_key_is_no_key) {
  // Esc and a key within the escape delay is how a terminal sends Alt and
  // that key: neither the Esc nor the key arrives. Each is followed by "x"
  // a while later.
  expect_cases({
      {"Alt and a letter",
       {"\x1b"
        "a",
        100ms, "x"},
       {"x"}},
      {"Alt and a digit",
       {"\x1b"
        "4",
        100ms, "x"},
       {"x"}},
      {"Alt and Enter", {"\x1b\r", 100ms, "x"}, {"x"}},
      {"Alt and Backspace", {"\x1b\x7f", 100ms, "x"}, {"x"}},
      {"Alt and a national letter", {"\x1b", U'ä', 100ms, "x"}, {"x"}},
      {"Alt and a key recognised by name", {"\x1b", NamedKey::kUp, 100ms, "x"}, {"x"}},
      {"Alt and a letter, and the next key at once",
       {"\x1b"
        "ab"},
       {"b"}},
      {"Esc, then a key after the delay", {"\x1b", 100ms, "a"}, {kEsc, "a"}},
  });
}

// A string swallows whatever comes before its BEL or its Esc and backslash, even Enter or a named
// key. An X10 report has no end mark but a fixed length, three characters after "\x1b[M": of
// "#4qx" the first three belong to it and x is the key. A character beyond ASCII counts as one of
// the three.
TEST(KeyDecoder, terminal_strings_and_mouse_reports_are_dropped_whole) {
  // Each is followed by "x": the string or report leaves nothing, the key
  // after it still arrives.
  expect_cases({
      {"OSC ended by BEL, a window title", {"\x1b]0;a title\ax"}, {"x"}},
      {"OSC ended by ST, a colour answer", {"\x1b]11;rgb:0000/0000/0000\x1b\\x"}, {"x"}},
      {"DCS, a setting's answer", {"\x1bP1$r0;1m\x1b\\x"}, {"x"}},
      {"APC", {"\x1b_Gi=31;OK\x1b\\x"}, {"x"}},
      {"PM", {"\x1b^a private message\x1b\\x"}, {"x"}},
      {"SOS", {"\x1bXa string\x1b\\x"}, {"x"}},
      {"a string holding control codes and national letters",
       {"\x1b]2;\r\n\b\t", U'ä', NamedKey::kBackspace, "\ax"},
       {"x"}},
      {"a colour question holding the digit 4", {"\x1b]4;1;?\ax"}, {"x"}},
      {"SGR mouse press", {"\x1b[<0;12;5Mx"}, {"x"}},
      {"SGR mouse release", {"\x1b[<0;12;5mx"}, {"x"}},
      {"X10 mouse report", {"\x1b[M !!x"}, {"x"}},
      {"X10 mouse report of digits and letters", {"\x1b[M#4qx"}, {"x"}},
      {"X10 mouse report far right, beyond ASCII", {"\x1b[M ", char32_t{0xE0}, "!x"}, {"x"}},
      {"two strings and a report in a row", {"\x1b]0;a\a\x1bPq\x1b\\\x1b[M !!x"}, {"x"}},
  });
}

TEST(KeyDecoder, a_string_cut_short_holds_no_key_for_long) {
  // The limit counts the characters after "\x1b]". With the full body the string is over and both
  // x and y are keys; with one character fewer x is still swallowed as the last of the string and
  // only y arrives.
  const std::string body(KeyDecoder::kMaxStringCharacters, 'a');
  expect_cases({
      {"ended by the escape delay", {"\x1b]0;a tit", 100ms, "x"}, {"x"}},
      {"still going within the delay", {"\x1b]0;a tit", 99ms, "le\ax"}, {"x"}},
      {"a flush keeps it", {"\x1bPa", Flush{}, "b\x1b\\x"}, {"x"}},
      {"ended by an Esc beginning a key", {"\x1b]0;a tit\x1b[Ax"}, {kUp, "x"}},
      {"ended by an Esc alone", {"\x1b]0;a tit\x1b", 100ms, "x"}, {kEsc, "x"}},
      {"ended by its length", {"\x1b]" + body + "xy"}, {"x", "y"}},
      {"just within its length", {"\x1b]" + body.substr(1) + "xy"}, {"y"}},
      {"an X10 report cut short", {"\x1b[M ", 100ms, "x"}, {"x"}},
      {"an X10 report broken by Enter", {"\x1b[M \r"}, {"\r"}},
      {"an Esc after a string", {"\x1b]0;a\a\x1b", 100ms}, {kEsc}},
  });
}

// With a delay of 0 even a quiet time of 0 settles an Esc. With 25 ms the gap of 40 ms is too
// long: Esc becomes a key and the other three bytes arrive as typed characters.
TEST(KeyDecoder, escape_delay_is_the_one_given) {
  EXPECT_EQ(decode({"\x1b", 0ms}, 0ms), std::vector<std::string>{kEsc});
  EXPECT_EQ(decode({"\x1b", 999ms}, 1000ms), std::vector<std::string>{});
  EXPECT_EQ(decode({"\x1b", 40ms, "[4~"}, 25ms), (std::vector<std::string>{kEsc, "[", "4", "~"}))
      << "a delay too short for the link splits the key";
}

// Holding is about undecided input, not about keys not yet taken: it is false again after the A,
// although Up still waits for take_key.
TEST(KeyDecoder, holds_only_while_an_esc_or_a_sequence_waits) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.holding());
  decoder.feed_character(0x1B);
  EXPECT_TRUE(decoder.holding());
  decoder.feed_character('[');
  EXPECT_TRUE(decoder.holding());
  decoder.feed_character('A');
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(decoder.take_key(), kUp);
  EXPECT_EQ(decoder.take_key(), "");
}

// The unfinished sequence is discarded and the newcomer handled as if it had come alone. This
// differs from a bare Esc, which takes the next key with it as Alt: here "[" has already made it a
// sequence.
TEST(KeyDecoder, what_breaks_into_a_sequence_counts_as_a_key) {
  expect_cases({
      {"a recognised key inside a sequence", {"\x1b[2", NamedKey::kDown}, {kDown}},
      {"Enter inside a sequence", {"\x1b[2\r"}, {"\r"}},
      {"a new sequence inside one", {"\x1b[2\x1b[A"}, {kUp}},
      {"a national letter inside a sequence", {"\x1b[", U'ä'}, {"\x84"}},
  });
}

// A flush forgets keys but not the place within a sequence; otherwise the "[6~" after a flushed
// Esc would arrive as three typed characters. The flushed Esc itself no longer counts, so Esc,
// flush, Esc and 100 ms give one Esc, not two.
TEST(KeyDecoder, a_flush_drops_keys_typed_ahead_but_no_sequence_leaks_out) {
  KeyDecoder decoder;
  for (const char c : std::string("ab")) decoder.feed_character(c);
  decoder.drop_typed_ahead();
  EXPECT_EQ(decoder.take_key(), "") << "keys not taken are dropped";
  expect_cases({
      {"an Esc held is dropped", {"\x1b", Flush{}, 100ms, "x"}, {"x"}},
      {"an Esc held, then a letter: Alt and it, no key", {"\x1b", Flush{}, "a", "b"}, {"b"}},
      {"an Esc held, then the rest of its sequence", {"\x1b", Flush{}, "[6~"}, {kPageDown}},
      {"an Esc held, then the rest of an unknown sequence", {"\x1b", Flush{}, "[25~x"}, {"x"}},
      {"a sequence begun", {"\x1b[2", Flush{}, "5~x"}, {"x"}},
      {"an Esc after the flush counts again", {"\x1b", Flush{}, "\x1b", 100ms}, {kEsc}},
  });
}

// A character without a code page 437 byte gives no key and no substitute. U+009B shows that the
// number is not simply used as the byte, since the code page has another character at 0x9B.
TEST(KeyDecoder, characters_become_code_page_437_keys) {
  expect_cases({
      {"letters and digits", {"aZ4"}, {"a", "Z", "4"}},
      {"carriage return and line feed are Enter", {"\r\n"}, {"\r", "\r"}},
      {"DEL and Ctrl-H are Backspace", {"\x7f\b"}, {"\b", "\b"}},
      {"Tab and Ctrl-A stay themselves", {"\t\x01"}, {"\t", "\x01"}},
      {"NUL is no key", {std::string(1, '\0') + "a"}, {"a"}},
      {"a with diaeresis", {U'ä'}, {"\x84"}},
      {"capital O with diaeresis", {U'Ö'}, {"\x99"}},
      {"a with ring", {U'å'}, {"\x86"}},
      {"e with acute", {U'é'}, {"\x82"}},
      {"a box-drawing character", {U'═'}, {"\xCD"}},
      {"the euro sign has no byte", {U'€'}, {}},
      {"a C1 control has no byte", {char32_t{0x9B}}, {}},
      {"beyond Unicode", {char32_t{0x110000}, char32_t{0xFFFFFFFF}}, {}},
  });
}

// A key recognised by name must give the same string as its escape sequence, so that callers need
// not know which way it came.
TEST(KeyDecoder, named_keys_become_pc_keys) {
  expect_cases({
      {"arrows",
       {NamedKey::kUp, NamedKey::kDown, NamedKey::kLeft, NamedKey::kRight},
       {kUp, kDown, kLeft, kRight}},
      {"editing keys",
       {NamedKey::kHome, NamedKey::kEnd, NamedKey::kPageUp, NamedKey::kPageDown, NamedKey::kInsert,
        NamedKey::kDelete},
       {kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete}},
      {"Enter, Backspace, Shift-Tab",
       {NamedKey::kEnter, NamedKey::kBackspace, NamedKey::kBackTab},
       {"\r", "\b", pc("\0\x0F", 2)}},
      {"function keys",
       {NamedKey::kF1, NamedKey::kF2, NamedKey::kF3, NamedKey::kF4, NamedKey::kF10, NamedKey::kF11,
        NamedKey::kF12},
       {kF1, kF2, kF3, kF4, pc("\0D", 2), pc("\0\x85", 2), pc("\0\x86", 2)}},
      {"a key the PC has not", {NamedKey::kUnknown, "a"}, {"a"}},
  });
}

TEST(KeyDecoder, keys_not_taken_are_bounded) {
  KeyDecoder decoder;
  // The limit must not be above the 1000 characters fed here, or the count below could not reach
  // it.
  for (int n = 0; n < 1000; ++n) decoder.feed_character('a');
  std::size_t waiting = 0;
  while (!decoder.take_key().empty()) ++waiting;
  EXPECT_EQ(waiting, KeyDecoder::kMaxWaitingKeys);
  decoder.feed_character('b');
  EXPECT_EQ(decoder.take_key(), "b") << "taking keys makes room again";
}

TEST(KeyDecoder, any_input_leaves_it_ready_for_the_next_key) {
  // Every byte after the start of each kind of sequence, report and string,
  // then a quiet time and a key: the key must arrive, so no input leaves
  // the decoder stuck.
  for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;", "\x1b]", "\x1bP", "\x1b[M"}) {
    // The byte is appended as a char, so byte 0 takes part too and does not end the string.
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE(std::string("after ") + (start + 1) + ", byte " + std::to_string(byte));
      const std::vector<std::string> keys =
          decode({std::string(start) + static_cast<char>(byte), 100ms, "z"});
      // The test stops here on an empty list because back() on an empty vector is undefined.
      ASSERT_FALSE(keys.empty());
      EXPECT_EQ(keys.back(), "z");
      // Three is reached by Esc after Esc: both become keys after the quiet time, and z follows.
      EXPECT_LE(keys.size(), 3u);
    }
  }
}

// Whole numbers from 0 to 10000 are taken. Anything else gives 100 ms and is not brought into
// range: 10001 becomes 100, not 10000, and a sign, a leading blank, a unit or an overflow has the
// same effect.
TEST(KeyDecoder, escape_delay_follows_the_variable_when_it_is_a_number) {
  struct DelayCase {
    const char* setting;
    milliseconds delay;
  };
  for (const DelayCase& c :
       {DelayCase{nullptr, 100ms}, DelayCase{"", 100ms}, DelayCase{"250", 250ms},
        DelayCase{"0", 0ms}, DelayCase{"10000", 10000ms}, DelayCase{"10001", 100ms},
        DelayCase{"-5", 100ms}, DelayCase{"abc", 100ms}, DelayCase{"25ms", 100ms},
        DelayCase{" 25", 100ms}, DelayCase{"99999999999999999999", 100ms}}) {
    SCOPED_TRACE(c.setting ? c.setting : "(not set)");
    EXPECT_EQ(escape_delay_from(c.setting), c.delay);
  }
}

}  // namespace
}  // namespace kyn
