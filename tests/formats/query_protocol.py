"""--query as a mail program's query_command reads it (NeoMutt, mutt): a
first line for the user that says how many were found, then one line per
entry, address TAB name TAB department; exit 0 when some are found and 1
when none are. An entry is found when its name, department or address holds
every text, in any case, the national letters too."""

import re

from formats_fixture import HITS, run_test


def entry(address):
    hit = next(hit for hit in HITS if hit.address == address)
    return (hit.address, hit.name, hit.department)


OLLE = entry("olle.oberg@odl.kyn.example")
DAN = entry("dan.dahl@odl.kyn.example")
LONG_NAME = entry("asa-marta.akerstrom@qrt.kyn.example")
XERXES = entry("xerxes@bx.kyn.example")
STIG = entry("stig.nystrom@bx.kyn.example")

CASES = [
    (["öberg"], [OLLE]),  # ö finds Ö
    (["BLÅBÄR"], [OLLE]),  # Å and Ä find å and ä, in the department
    (["ÅKERSTRÖM", "märta"], [LONG_NAME]),
    (["stig;", "norr"], [STIG]),  # each text in another part of the entry
    (["ODL.KYN"], [OLLE, DAN]),  # in the address; odlx.kyn is not odl.kyn
    (["xerxes"], [XERXES]),  # a name of one word
    (["<under"], [DAN]),
    (["åkerström", "xerxes"], []),  # every text must be held
    (["nobody-by-that-name"], []),
]


def check_answer(texts, expected, result, checks):
    what = f"--query {' '.join(texts)}"
    checks.equal(f"{what}: exit status", result.returncode, 0 if expected else 1)
    lines = result.stdout.decode("utf-8", "replace").splitlines()
    if expected:
        first = lines[0] if lines else ""
        checks.that("\t" not in first and re.search(rf"\b{len(expected)}\b", first),
                    f"{what}: the first line does not give the number found,"
                    f" {len(expected)}: {first!r}")
    checks.same_hits(f"{what}: entries (address, name, department)",
                     [line.split("\t") for line in lines[1:]], expected)


def test(scratch, checks):
    for texts, expected in CASES:
        check_answer(texts, expected, scratch.kyn("--query", *texts), checks)


run_test(test)
