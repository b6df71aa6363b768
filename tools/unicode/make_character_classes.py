#!/usr/bin/env python3
"""Writes src/text/character_classes.inc: the ranges of the characters a
message shows escaped (controls, format characters, line and paragraph
separators) and of the combining marks, from Python's own Unicode data.

  python3 tools/unicode/make_character_classes.py > src/text/character_classes.inc

tests/text/visible_text_test.cpp holds the table against ICU for every
character both know."""
import sys
import unicodedata

ESCAPED = {"Cc", "Cf", "Zl", "Zp"}
COMBINING = {"Mn", "Mc", "Me"}


def ranges(categories):
    found = []
    for c in range(0x110000):
        if unicodedata.category(chr(c)) in categories:
            if found and found[-1][1] == c - 1:
                found[-1][1] = c
            else:
                found.append([c, c])
    return found


def table(name, categories, out):
    out.write(f"constexpr CharacterRange {name}[] = {{\n")
    for first, last in ranges(categories):
        out.write(f"    {{0x{first:04X}, 0x{last:04X}}},\n")
    out.write("};\n")


out = sys.stdout
out.write("// Made by tools/unicode/make_character_classes.py from the Unicode "
          f"{unicodedata.unidata_version} data; do not edit.\n")
out.write(f"constexpr int kCharacterClassesUnicodeMajor = {unicodedata.unidata_version.split('.')[0]};\n")
out.write(f"constexpr int kCharacterClassesUnicodeMinor = {unicodedata.unidata_version.split('.')[1]};\n")
table("kEscapedRanges", ESCAPED, out)
table("kCombiningRanges", COMBINING, out)
