#!/usr/bin/env python3
"""Writes examples/E-MAIL.KYN, the sample employee list of the fictional KYN.

Every name in it is made up from name parts; the departments are those of
the program's own department table, read from src/lists/
department_table.cpp so that list and table cannot drift apart. The file is
code page 437 with CRLF line ends: 23 heading lines, then per employee a name
line "Surname Firstname, Department name" and an address line
"   firstname.surname@code.kyn.example", sorted by surname in Swedish order.

The same run always writes the same file. Before writing, the list is
checked: every address's code is in the table and its name line carries that
department's name, every line fits an 80-byte record, the heading holds no
address and no line that a letter jump could land on.
"""

import random
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TABLE_SOURCE = HERE.parent / "src" / "lists" / "department_table.cpp"
OUTPUT = HERE / "E-MAIL.KYN"

EMPLOYEES = 300
RECORD_LENGTH = 80
HEADING_LINES = 23
DOUBLE_RULE = "═" * 79
SINGLE_RULE = "─" * 79

# Departments that the extraction's own prompt names as examples get a
# sizeable staff, so that trying them finds something.
FIXED_STAFF = {"qrt": 9, "bx": 8}

SWEDISH_FRONTS = [
    "Al", "Ask", "Back", "Berg", "Björk", "Blå", "Dahl", "Ek", "Eng", "Fager",
    "Fjäll", "Fors", "Gran", "Hag", "Hall", "Hjort", "Holm", "Kvarn", "Lind", "Ljung",
    "Löv", "Malm", "Myr", "Nord", "Ny", "Ring", "Ros", "Sand", "Sjö",
    "Sköld", "Ström", "Sund", "Tall", "Tjern", "Udd", "Ulv", "Vall", "Vik",
    "Wad", "Qvarn", "Zetter", "Ytter", "Åker", "Ås", "Ål",
    "Äng", "Älv", "Ärl", "Öst", "Ör", "Öd", "Ceder", "Is", "Ing",
    "Ors", "Palm", "Rask",
]
SWEDISH_ENDS = [
    "berg", "blad", "bo", "dal", "gren", "holm", "lund", "kvist", "qvist", "ström",
    "vik", "mark", "näs", "sten", "by", "man", "sjö", "lén", "ås",
    "ling",
]
FINNISH_FRONTS = [
    "Järvi", "Kivi", "Koivu", "Korpi", "Lehto", "Mäki", "Metsä",
    "Niemi", "Paju", "Rauta", "Suo", "Tuomi", "Uusi", "Vaara", "Virta",
]
FINNISH_ENDS = ["nen", "la", "salo", "oja", "aho", "harju", "koski", "maa"]
FIRST_NAMES = [
    "Agnes", "Alva", "Anna", "Anna-Karin", "Anders", "Arvid", "Astrid", "Berit", "Bertil",
    "Birgitta", "Bo", "Dag", "Ebba", "Edvin", "Einar", "Elin", "Elsa", "Emil", "Erik",
    "Eva", "Folke", "Frida", "Gudrun", "Gunnar", "Gustav", "Göran", "Hanna",
    "Harald", "Helmi", "Hilda", "Ingrid", "Ivar", "Jan-Olof", "Johan", "Jonas", "Karin",
    "Kerstin", "Lars", "Leena", "Linnéa", "Maja", "Margit", "Mats", "Mikael", "Nils",
    "Oskar", "Paavo", "Per", "Ragnar", "Rut", "Sara", "Sigrid", "Sten", "Sven", "Tapio",
    "Tove", "Tuula", "Ulla", "Ulf", "Vera", "Viktor", "Ylva", "Åsa", "Åke",
    "Örjan",
]
# A few surnames that the list keepers entered in lower case.
LOWER_CASE_SURNAMES = ["ängdal", "älvsbo", "ärlund"]

SWEDISH_ORDER = "abcdefghijklmnopqrstuvwxyzåäö"
ASCII_FOR = {"å": "a", "ä": "a", "ö": "o", "é": "e"}


def c_string_literals(text):
    """The bytes of a run of adjacent C string literals with hex escapes."""
    value = bytearray()
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', text):
        i = 0
        while i < len(literal):
            if literal[i] == "\\":
                if literal[i + 1] == "x":
                    digits = re.match(r"[0-9a-fA-F]+", literal[i + 2:]).group(0)
                    value.append(int(digits, 16))
                    i += 2 + len(digits)
                else:
                    value.append(ord({"n": "\n", "\\": "\\", '"': '"'}[literal[i + 1]]))
                    i += 2
            else:
                value.append(ord(literal[i]))
                i += 1
    return bytes(value)


def read_department_table():
    """[(code, name as str)] in row order, from the table's source."""
    source = TABLE_SOURCE.read_text(encoding="ascii")
    rows = []
    for match in re.finditer(r'^\s*\{"([a-z]+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\},', source, re.M):
        rows.append((match.group(1), c_string_literals(match.group(2)).decode("cp437")))
    if len(rows) != 104:
        sys.exit(f"expected 104 department rows in {TABLE_SOURCE.name}, found {len(rows)}")
    return rows


def swedish_key(text):
    """Swedish alphabetical order, letter case ignored: ... x y z å ä ö."""
    key = []
    for ch in text.lower():
        ch = {"é": "e", "-": " "}.get(ch, ch)
        key.append(SWEDISH_ORDER.index(ch) + 2 if ch in SWEDISH_ORDER else 1)
    return key


def ascii_local_part(text):
    return "".join(ASCII_FOR.get(ch, ch) for ch in text.lower())


def make_surname(rng):
    if rng.random() < 0.2:
        front, end = rng.choice(FINNISH_FRONTS), rng.choice(FINNISH_ENDS)
        # The suffix follows the vowels of the stem: Mäkelä, Rautala.
        if end == "la" and not any(vowel in front for vowel in "aou"):
            end = "lä"
        return front + end
    while True:
        front, end = rng.choice(SWEDISH_FRONTS), rng.choice(SWEDISH_ENDS)
        # Skip joins that read badly: a doubled letter or a doubled part.
        if front[-1] != end[0] and end not in front.lower():
            return front + end


def make_employees(rng, departments):
    codes = [code for code, _ in departments]
    staff = [code for code, count in FIXED_STAFF.items() for _ in range(count)]
    others = [code for code in codes if code not in FIXED_STAFF]
    weights = [rng.choice([1, 1, 2, 3, 5]) for _ in others]
    while len(staff) < EMPLOYEES:
        staff.append(rng.choices(others, weights)[0])

    surnames = list(LOWER_CASE_SURNAMES)
    employees, addresses = [], set()
    for code in staff:
        while True:
            surname = surnames.pop() if surnames else make_surname(rng)
            first = rng.choice(FIRST_NAMES)
            address = f"{ascii_local_part(first)}.{ascii_local_part(surname)}"
            if address not in addresses:
                break
        addresses.add(address)
        employees.append((surname, first, code, address))
    employees.sort(key=lambda e: (swedish_key(e[0]), swedish_key(e[1])))
    return employees


def heading(employee_count, department_count):
    lines = [
        DOUBLE_RULE,
        "  KYN  -  E-MAIL DIRECTORY OF ALL EMPLOYEES",
        "  Kyrkmyra Institute for Nature Research",
        DOUBLE_RULE,
        "",
        "  This is a sample list for trying kyn-list. KYN is a fictional",
        "  organisation: every name, department and address below is invented.",
        "",
        "  Each employee takes two lines: the name, surname first, with the",
        "  department after the comma, and below it the e-mail address. The part",
        "  of an address between the at sign and the first point is the code of",
        "  the department; KYN-LIST extracts and counts departments by that code.",
        "",
        f"  {employee_count} employees in {department_count} departments, "
        "as of 18 March 1996.",
        "  Changes go to the list keeper of the Systems Development Unit,",
        "  Datacentralen.",
        "",
        "  In alphabetical order of surname: A to Z, then Å, Ä and Ö.",
        "",
        SINGLE_RULE,
        "  Surname Firstname, Department",
        "     e-mail address",
        SINGLE_RULE,
    ]
    assert len(lines) == HEADING_LINES
    return lines


def check(lines, departments, heading_length):
    names = dict(departments)
    problems = []
    for number, line in enumerate(lines, 1):
        if len(line.encode("cp437")) > RECORD_LENGTH:
            problems.append(f"line {number} is longer than {RECORD_LENGTH} bytes")
    for number, line in enumerate(lines[:heading_length], 1):
        if "@" in line:
            problems.append(f"heading line {number} holds an address")
        # The letter jump lands on lines that begin with A-Z, "[" or a
        # national letter (bytes 132-153); no heading line may catch it.
        first = line.encode("cp437")[:1]
        if first and (65 <= first[0] <= 91 or 132 <= first[0] <= 153):
            problems.append(f"heading line {number} begins with a letter")
    for number in range(heading_length + 1, len(lines), 2):
        name_line, address_line = lines[number - 1], lines[number]
        code = re.fullmatch(r"   [a-z.-]+@([a-z]+)\.kyn\.example", address_line)
        if not code:
            problems.append(f"line {number + 1} is not an address line: {address_line!r}")
            continue
        code = code.group(1)
        if code not in names:
            problems.append(f"line {number + 1}: code {code} is not in the department table")
        elif name_line.split(", ", 1)[1] != names[code]:
            problems.append(f"line {number}: department name does not match code {code}")
    if len(lines) <= 62:
        problems.append("the list must be longer than 62 lines to be converted only once")
    if problems:
        sys.exit("\n".join(problems))


def main():
    departments = read_department_table()
    rng = random.Random(1996)
    employees = make_employees(rng, departments)
    names = dict(departments)
    used_codes = {code for _, _, code, _ in employees}

    lines = heading(len(employees), len(used_codes))
    for surname, first, code, address in employees:
        lines.append(f"{surname} {first}, {names[code]}")
        lines.append(f"   {address}@{code}.kyn.example")
    check(lines, departments, HEADING_LINES)

    data = "".join(line + "\r\n" for line in lines).encode("cp437")
    OUTPUT.write_bytes(data)
    initials = sorted({surname[0] for surname, *_ in employees}, key=swedish_key)
    print(f"{OUTPUT.name}: {len(lines)} lines, {len(data)} bytes, {len(employees)} employees, "
          f"{len(used_codes)} department codes, initials {''.join(initials)}")


if __name__ == "__main__":
    main()
