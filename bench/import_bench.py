#!/usr/bin/env python3
"""kyn-list --import side by side with what a keeper would write instead:
from a local slapd of 100,000 people, against ldapsearch -LLL (paged) | awk
making the same list; from a CSV of 100,000 rows, against a Python script
with the csv module doing the same. Each round starts from no list, so both
sides make it whole; the two alternate (A B A B), and the table gives the
medians and their ratio, held to "no longer than the peer" (<= 1), and the
import's peak memory. Prints Markdown rows as bench/run's table does.

  bench/import_bench.py --program BUILD/kyn-list [--quick] [--rounds N]
"""

import argparse
import csv
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
for folder in ("import", "support/python"):
    sys.path.insert(0, str(HERE.parent / "tests" / folder))
from import_fixture import (DEPARTMENTS, ENDS, FRONTS, GIVEN, LDAP_BASE, Person,  # noqa: E402
                            Scratch, Slapd, people_ldif)

PEOPLE = 100_000

# The peer's awk: each entry of ldapsearch's unwrapped LDIF (base64 values
# decoded) as "Surname Given, Department<TAB>address", for sort.
ENTRIES_AWK = r"""
BEGIN { RS = ""; FS = "\n"
        b = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        for (i = 0; i < 64; i++) at[substr(b, i + 1, 1)] = i }
function decoded(s,   out, i, c, bits, n) {
  out = ""; bits = 0; n = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1); if (c == "=") break
    bits = bits * 64 + at[c]; n += 6
    if (n >= 8) { n -= 8; out = out sprintf("%c", int(bits / 2 ^ n) % 256); bits = bits % (2 ^ n) }
  }
  return out
}
{ sn = ""; given = ""; ou = ""; mail = ""
  for (i = 1; i <= NF; i++) {
    p = index($i, ":"); name = tolower(substr($i, 1, p - 1)); v = substr($i, p + 1)
    if (substr(v, 1, 1) == ":") v = decoded(substr(v, 3)); else v = substr(v, 2)
    if (name == "sn" && sn == "") sn = v
    else if (name == "givenname" && given == "") given = v
    else if (name == "ou" && ou == "") ou = v
    else if (name == "mail" && mail == "") mail = v
  }
  if (sn != "" && mail != "") print sn " " given ", " ou "\t" mail }
"""
LINES_AWK = r"""BEGIN { FS = "\t" } { printf "%s\r\n   %s\r\n", $1, $2 }"""

# The peer of the CSV: the list the same CSV gives, made with Python's csv.
CSV_PEER = r"""
import csv, sys
heading, source, out = sys.argv[1:]
seen, entries = set(), []
with open(source, newline="", encoding="utf-8-sig") as f:
    for row in csv.DictReader(f, delimiter=";"):
        address = row["E-mail Address"].strip()
        if not address or address.lower() in seen:
            continue
        seen.add(address.lower())
        entries.append((f"{row['Last name']} {row['First name']}, {row['Department']}", address))
entries.sort(key=lambda e: (e[0].lower(), e[1]))
with open(out, "wb") as f:
    f.write(open(heading, "rb").read())
    for entry, address in entries:
        f.write(f"{entry}\r\n   {address}\r\n".encode("cp437", "replace"))
"""


def people(count, seed=2027):
    rng = random.Random(seed)
    codes = sorted(DEPARTMENTS)
    made = []
    for n in range(count):
        surname = rng.choice(FRONTS) + rng.choice(ENDS)
        given = rng.choice(GIVEN)
        code = codes[n % len(codes)]
        mails = [] if n % 50 == 7 else [f"p{n}@{code}.kyn.example"]
        made.append(Person(surname, given, code, mails))
    return made


def timed(command, env):
    """Seconds and peak memory (KiB) of one run, which must succeed."""
    with tempfile.TemporaryFile() as messages:  # a pipe would fill and hold the program up
        start = time.perf_counter()
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=messages)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        messages.seek(0)
        errors = messages.read().decode("utf-8", "replace")
    if process.returncode != 0:
        sys.exit(f"import_bench: {command[0]} failed: {errors[-2000:]}")
    return seconds, usage.ru_maxrss


def side_by_side(rounds, program_run, peer_run):
    ours, theirs, memory = [], [], []
    for _ in range(rounds):
        seconds, peak = program_run()
        ours.append(seconds)
        memory.append(peak)
        theirs.append(peer_run()[0])
    return ours, theirs, max(memory)


def row(what, ours, theirs, memory):
    ratio = statistics.median(ours) / statistics.median(theirs)
    ms = lambda values, pick: f"{pick(values) * 1000:.0f} ms"
    return (f"| {what} | {PEOPLE:,} | {ms(ours, statistics.median)} | {ms(ours, min)} | "
            f"{ms(theirs, statistics.median)} | {ms(theirs, min)} | {ratio:.2f} | ≤ 1 | "
            f"{'pass' if ratio <= 1 else '**MISS**'} | {memory / 1024:.0f} MiB |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--rounds", type=int)
    arguments, _ = parser.parse_known_args()
    rounds = arguments.rounds or (3 if arguments.quick else 5)
    scratch = Scratch(str(Path(arguments.program).resolve()))
    try:
        scratch.settings()
        env = scratch.env
        listed = people(PEOPLE)
        print(f"import_bench: loading {PEOPLE:,} people into a slapd of its own", file=sys.stderr)
        server = Slapd(scratch, people_ldif(listed)).start()
        try:
            search = f"{server.url()}/ou=people,{LDAP_BASE}??sub?(objectClass=inetOrgPerson)"
            heading = scratch.path / "heading"
            heading.write_bytes(b"".join(f"  heading line {n}\r\n".encode() for n in range(23)))
            awk_files = (scratch.write("entries.awk", ENTRIES_AWK), scratch.write("lines.awk", LINES_AWK))
            peer = ("ldapsearch -x -LLL -o ldif-wrap=no -E pr=1000/noprompt -H "
                    f"'{server.url()}' -b 'ou=people,{LDAP_BASE}' '(objectClass=inetOrgPerson)' "
                    f"sn givenName ou mail | awk -f {awk_files[0]} | LC_ALL=C sort | "
                    f"awk -f {awk_files[1]} | iconv -f UTF-8 -t CP437//TRANSLIT > peer.kyn; "
                    f"cat {heading} peer.kyn > E-MAIL.peer")

            def fresh_import(source):
                def run():
                    for name in ("E-MAIL.KYN", "KYN-LIST.RND"):
                        (scratch.list_dir / name).unlink(missing_ok=True)
                    return timed([scratch.kyn_list, "-C", str(scratch.list_dir), "--import", source],
                                 env)
                return run

            rows = []
            ours, theirs, memory = side_by_side(
                rounds, fresh_import(search),
                lambda: timed(["sh", "-c", f"cd {scratch.path} && {peer}"], env))
            rows.append(row("--import from a local slapd / ldapsearch -LLL \\| awk",
                            ours, theirs, memory))
        finally:
            server.stop()

        table = scratch.path / "people.csv"
        with open(table, "w", newline="", encoding="utf-8-sig") as f:
            writer = csv.writer(f, delimiter=";")
            writer.writerow(["Last name", "First name", "Department", "E-mail Address"])
            for p in listed:
                writer.writerow([p.surname, p.given, DEPARTMENTS[p.code], p.mails[0] if p.mails else ""])
        script = scratch.write("peer.py", CSV_PEER)
        ours, theirs, memory = side_by_side(
            rounds, fresh_import(str(table)),
            lambda: timed([sys.executable, str(script), str(heading), str(table),
                           str(scratch.path / "E-MAIL.peer")], env))
        rows.append(row("--import of a CSV / a Python csv script", ours, theirs, memory))
    finally:
        scratch.remove()
    print()
    print(f"The import side by side ({rounds} rounds each, alternating; each from no list):")
    print()
    print("| measurement | people | program median | program min | peer median | peer min | "
          "program / peer | target | | import's peak memory |")
    print("|---|--:|--:|--:|--:|--:|--:|:-:|---|--:|")
    for line in rows:
        print(line)


if __name__ == "__main__":
    main()
