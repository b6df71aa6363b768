"""--format lines gives one hit's address a line, ending in LF; and a code
with no hits gives nothing on stdout in any format, a message on stderr and
exit status 3, so that a script can tell "no one" from an empty file."""

from formats_fixture import HITS, run_test

FORMATS = ["lines", "csv", "vcard", "ldif", "mutt"]


def test(scratch, checks):
    raw = scratch.extract("lines")
    checks.that(raw.endswith(b"\n") and b"\r" not in raw,
                f"lines: not LF line ends: {raw[:100]!r}")
    checks.same_rows("lines", [(line,) for line in raw.decode("utf-8").splitlines()],
                     [(hit.address,) for hit in HITS])

    for format_name in FORMATS:
        result = scratch.kyn("--extract", "--format", format_name, "nosuch")
        what = f"--format {format_name} with no hits"
        checks.equal(f"{what}: exit status", result.returncode, 3)
        checks.equal(f"{what}: stdout", result.stdout, b"")
        checks.that(result.stderr.strip(), f"{what}: no message on stderr")


run_test(test)
