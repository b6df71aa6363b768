"""--import of the LDIF slapcat writes of a directory of a few thousand
people (operational attributes, folded lines, base64 values and all),
read with libldap's own LDIF reader: the list, --check clean, and nothing
changed by a second import. An LDIF cut short in the middle of a line, one
that names a file to include and one with a value to be taken from a URL
fail, naming the file and the line, and write nothing."""

from import_fixture import (Slapd, check_again_unchanged, check_imported, listed, make_people,
                            people_ldif, run_test, stderr_of)

PEOPLE = 2500


def test(scratch, checks):
    people = make_people(PEOPLE)
    directory = Slapd(scratch, people_ldif(people))  # loaded, not started
    ldif = scratch.path / "people.ldif"
    scratch.run(["slapcat", "-f", str(directory.conf), "-l", str(ldif)], timeout=120, expect=0)
    raw = ldif.read_bytes()
    checks.that(b"entryUUID:" in raw and b":: " in raw,
                "slapcat wrote no operational attributes or no base64 values")
    scratch.settings()
    result = scratch.kyn("--import", str(ldif))
    check_imported(scratch, result, listed(people), checks, "slapcat's LDIF")
    check_again_unchanged(scratch, [str(ldif)], checks, "slapcat's LDIF")

    before = scratch.list_files()
    middle = raw.index(b"\nmail: ", len(raw) // 2) + 9
    second = raw.index(b"\n\ndn: ") + 2
    line = raw[:second].count(b"\n") + 1  # of the second entry
    faults = [
        ("cut short", raw[:middle], "cut short"),
        ("an include: line", raw[:second] + b"include: file:///etc/passwd\n\n" + raw[second:],
         f"line {line}:"),
        ("a value from a URL", raw[:second] + b"dn: uid=x,dc=kyn,dc=example\n"
                                              b"mail:< file:///etc/passwd\n\n" + raw[second:],
         f"line {line + 1}:"),
    ]
    for what, content, said in faults:
        broken = scratch.write(f"{what.replace(' ', '-')}.ldif", content)
        failed = scratch.kyn("--import", str(broken))
        checks.equal(f"{what}: exit status", failed.returncode, 1)
        checks.that(str(broken) in stderr_of(failed) and said in stderr_of(failed),
                    f"{what}: the message should name the file and {said!r}: "
                    f"{stderr_of(failed)!r}")
    checks.that(scratch.list_files() == before, "a failed import changed a file")


run_test(test)
