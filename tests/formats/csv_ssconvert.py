"""--format csv and --census --format csv opened by Gnumeric's ssconvert,
as a spreadsheet user opens them, and read back from the workbook it
writes: no cell is a formula, though the list holds cells that begin
with "=", "+" and "-" (one a live HYPERLINK if it were one); every text
reads back as the list writes it, the apostrophe that keeps it text
taken away by the spreadsheet; every count of the census is a number."""

import gzip
import xml.etree.ElementTree as ElementTree

from formats_fixture import HITS, run_test

CELL = "{http://www.gnumeric.org/v10.dtd}Cell"
TEXT, NUMBER = "60", "40"  # Gnumeric's value types


def workbook_cells(scratch, name, raw):
    """{(row, column): (value type or None for a formula, text)}"""
    csv = scratch.write(f"{name}.csv", raw)
    workbook = scratch.path / f"{name}.gnumeric"
    scratch.run(["ssconvert", str(csv), str(workbook)], timeout=60, expect=0)
    root = ElementTree.fromstring(gzip.decompress(workbook.read_bytes()))
    return {(int(cell.get("Row")), int(cell.get("Col"))): (cell.get("ValueType"), cell.text or "")
            for cell in root.iter(CELL)}


def rows_of(cells):
    rows = {}
    for (row, column), value in sorted(cells.items()):
        rows.setdefault(row, []).append(value)
    return [rows[row] for row in sorted(rows)]


def check_no_formula(what, cells, checks):
    for (row, column), (value_type, text) in sorted(cells.items()):
        checks.that(value_type is not None,
                    f"{what}: the cell at row {row + 1}, column {column + 1} is a formula: {text!r}")


def test(scratch, checks):
    extraction = workbook_cells(scratch, "hits", scratch.extract("csv"))
    check_no_formula("--format csv", extraction, checks)
    rows = rows_of(extraction)
    checks.equal("--format csv header", rows[0] if rows else None,
                 [(TEXT, "name"), (TEXT, "department"), (TEXT, "code"), (TEXT, "address")])
    checks.same_rows("--format csv rows (type and text of each cell)",
                     [tuple(row) for row in rows[1:]],
                     [tuple((TEXT, field) for field in hit) for hit in HITS])

    census = workbook_cells(scratch, "census", scratch.kyn("--census", "--format", "csv",
                                                           expect=0).stdout)
    check_no_formula("--census --format csv", census, checks)
    rows = rows_of(census)
    checks.equal("--census --format csv header", rows[0] if rows else None,
                 [(TEXT, "code"), (TEXT, "name"), (TEXT, "count")])
    for row in rows[1:]:
        checks.that([value_type for value_type, _ in row] == [TEXT, TEXT, NUMBER],
                    f"--census --format csv: a row is not text, text, number: {row}")
    checks.that([(TEXT, "-1"), (TEXT, "=1+1"), (NUMBER, "1")] in rows,
                f"--census --format csv: no row -1, =1+1, 1 as text, text, number: {rows}")


run_test(test)
