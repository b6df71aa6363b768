"""--query as a mail program's query_command reads it (NeoMutt, mutt): a
first line for the user that says how many were found, then one line per
entry, address TAB name TAB department (the address as mail programs read
it, a quoted local part in angle brackets); exit 0 when some are found and 1
when none are, with nothing on stderr either way. No text, or an empty one
(a mail program's query of an empty To: line), lists every entry but one
whose address no mail program reads, which the first line names instead."""

import re

from formats_fixture import NOT_IN_QUERY, QUERIES, as_the_query_gives, every_entry, run_test


def check_answer(texts, expected, result, checks):
    what = f"--query {' '.join(texts)}"
    left_out = [entry for entry in expected if entry[0] in NOT_IN_QUERY]
    expected = [entry for entry in expected if entry[0] not in NOT_IN_QUERY]
    checks.equal(f"{what}: exit status", result.returncode, 0 if expected else 1)
    # NeoMutt lets the command's stderr through onto its screen.
    checks.equal(f"{what}: stderr", result.stderr, b"")
    lines = result.stdout.decode("utf-8", "replace").splitlines()
    if expected:
        first = lines[0] if lines else ""
        checks.that("\t" not in first and re.search(rf"\b{len(expected)}\b", first),
                    f"{what}: the first line does not give the number found,"
                    f" {len(expected)}: {first!r}")
        for address, _, _ in left_out:
            checks.that(f"{address} left out" in first,
                        f"{what}: the first line does not name {address}: {first!r}")
    # An address goes out as mail programs read it, a local part they would
    # misread in quotes, and then in angle brackets.
    checks.same_rows(f"{what}: entries (address, name, department)",
                     [line.split("\t") for line in lines[1:]],
                     [(as_the_query_gives(address), name, department)
                      for address, name, department in expected])


def test(scratch, checks):
    for texts, expected in QUERIES + [([], every_entry()), ([""], every_entry())]:
        check_answer(texts, expected, scratch.kyn("--query", *texts), checks)


run_test(test)
