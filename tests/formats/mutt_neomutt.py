"""--format mutt sourced by NeoMutt: a muttrc that sources the aliases, and
"neomutt -A CODE" for each code, with no terminal, gives the names and
addresses of that code's hits. NeoMutt writes the expansion as an address
header; Python's email.utils reads it back, quotes and all."""

import email.utils

from formats_fixture import DISTINCT_CODES, hits_of, run_test


def check_alias_lines(aliases, checks):
    """One line per code with hits, each code once."""
    words = [line.split(" ", 2)[:2] for line in aliases.decode("utf-8", "replace").splitlines()]
    checks.same_hits("alias lines (command, code)", words,
                     [("alias", code) for code in DISTINCT_CODES])


def expanded(scratch, muttrc, code):
    result = scratch.run(["neomutt", "-n", "-F", str(muttrc), "-A", code], timeout=20)
    if result.returncode != 0 or result.stderr:
        return None, f"exit {result.returncode}: {result.stderr.decode('utf-8', 'replace')}"
    return email.utils.getaddresses([result.stdout.decode("utf-8")]), None


def test(scratch, checks):
    aliases = scratch.write("aliases", scratch.extract("mutt"))
    check_alias_lines(aliases.read_bytes(), checks)
    muttrc = scratch.write("muttrc", f'set charset = "utf-8"\nsource "{aliases}"\n')
    for code in DISTINCT_CODES:
        addresses, fault = expanded(scratch, muttrc, code)
        if fault:
            checks.fail(f"neomutt -A {code}: {fault}")
            continue
        checks.same_hits(f"neomutt -A {code} (name, address)", addresses,
                         [(hit.name, hit.address) for hit in hits_of(code)])


run_test(test)
