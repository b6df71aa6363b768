"""--import of the CSV a spreadsheet writes: the test makes a spreadsheet
of a few thousand people with Gnumeric's ssconvert and has ssconvert write
it out as CSV, once with commas and once with semicolons (as spreadsheets
do where the decimal sign is a comma), the latter with the byte-order mark
Excel puts before its UTF-8 CSV. A department name with a line end in its
cell comes out in quotes, its line end a blank in the list. Both forms give
the same list; a row with a field too many, and a file cut short inside a
quoted field, fail with a message naming the file and the row, and write
nothing."""

import csv
import io

from import_fixture import (DEPARTMENTS, check_again_unchanged, check_imported, make_people,
                            run_test, stderr_of)

PEOPLE = 2500
SPLIT_DEPARTMENT = "Mark och\nvatten"  # a line end inside its cell


def rows_of(people):
    rows = [["Last name", "First name", "Department", "E-mail Address", "Telefon"]]
    for number, person in enumerate(people):
        department = SPLIT_DEPARTMENT if number % 50 == 7 else DEPARTMENTS[person.code]
        rows.append([person.surname, person.given, department,
                     person.mails[0] if person.mails else "", f"+46 {number:06d}"])
    return rows


def expected_of(rows):
    return [(f"{surname} {given}, {department.replace(chr(10), ' ')}", address)
            for surname, given, department, address, _ in rows[1:] if address]


def ssconvert(scratch, *arguments):
    scratch.run(["ssconvert", *arguments], timeout=120, expect=0)


def test(scratch, checks):
    scratch.settings()
    rows = rows_of(make_people(PEOPLE))
    text = io.StringIO()
    csv.writer(text).writerows(rows)
    typed = scratch.write("typed.csv", text.getvalue())
    sheet = scratch.path / "people.gnumeric"
    ssconvert(scratch, str(typed), str(sheet))
    commas = scratch.path / "people.csv"
    ssconvert(scratch, str(sheet), str(commas))
    semicolons = scratch.path / "semicolons.csv"
    ssconvert(scratch, "-T", "Gnumeric_stf:stf_assistant", "-O", "separator=; eol=windows",
              str(sheet), str(semicolons))
    checks.that(b'"Mark och\nvatten"' in commas.read_bytes(),
                "ssconvert did not write the line end in quotes")
    checks.that(b";" in semicolons.read_bytes().split(b"\r\n")[0],
                "ssconvert did not write semicolons")
    with_mark = scratch.write("excel.csv", b"\xef\xbb\xbf" + semicolons.read_bytes())

    expected = expected_of(rows)
    result = scratch.kyn("--import", str(commas))
    check_imported(scratch, result, expected, checks, "the CSV with commas")
    check_again_unchanged(scratch, [str(commas)], checks, "the CSV with commas")
    before = scratch.list_files()
    same = scratch.kyn("--import", str(with_mark))
    checks.that(same.returncode == 0 and scratch.list_files() == before,
                f"the CSV with semicolons and a byte-order mark gives another list: "
                f"{stderr_of(same)!r}")

    raw = commas.read_bytes()
    lines = raw.split(b"\n")
    lines.insert(40, lines[40] + b",surplus")
    broken = scratch.write("broken.csv", b"\n".join(lines))
    failed = scratch.kyn("--import", str(broken))
    checks.equal("a row of too many fields: exit status", failed.returncode, 1)
    checks.that(str(broken) in stderr_of(failed) and "row " in stderr_of(failed) and
                "6 fields" in stderr_of(failed),
                f"the message names the file, the row and its fields: {stderr_of(failed)!r}")
    cut = scratch.write("cut.csv", raw[:raw.index(b'"Mark och\n') + 5])
    failed = scratch.kyn("--import", str(cut))
    checks.equal("a file cut short in a quoted field: exit status", failed.returncode, 1)
    checks.that("cut short" in stderr_of(failed),
                f"the message says it is cut short: {stderr_of(failed)!r}")
    checks.that(scratch.list_files() == before, "a failed import changed a file")


run_test(test)
