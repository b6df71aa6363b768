"""--format csv read back by Python's csv module, strict about quoting: the
header, then one row per hit with its fields as they were (the comma, the
doubled quotes and the semicolon back as written), but that a field a
spreadsheet would take for a formula has an apostrophe before it; lines
end in CR LF."""

import csv
import io

from formats_fixture import HITS, crlf_lines, run_test

HEADER = ["name", "department", "code", "address"]


def test(scratch, checks):
    raw = scratch.extract("csv")
    # No field of the list holds a line end, so every CR LF ends a record.
    crlf_lines("csv", raw, checks)
    try:
        rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline=""), strict=True))
    except (UnicodeDecodeError, csv.Error) as error:
        checks.fail(f"csv does not read: {error}")
        return
    checks.equal("csv header", rows[0] if rows else None, HEADER)
    checks.same_rows("csv rows", rows[1:],
                     [[as_text(field) for field in hit] for hit in HITS])


def as_text(field):
    return "'" + field if field[:1] in ("=", "+", "-", "@", "\t", "\r") else field


run_test(test)
