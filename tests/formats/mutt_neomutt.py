"""--format mutt sourced by NeoMutt: a muttrc that sources the aliases, and
"neomutt -A CODE" for each code, with no terminal, gives the names and
addresses of that code's hits, and the alias of each person that one
person, but the one no mail program reads, which is
left out of its alias and named on stderr, and never takes the alias with
it. NeoMutt writes each mailbox of the expansion as NAME <ADDRESS>, the
name quoted where it must be, the address as it is (a quoted local part
without its quotes) and its domain in its ASCII form.

The departments sjo, iana and [192 hold an address each that only its own
form reads: a domain with no ASCII form, which NeoMutt refuses with the
whole alias ("Bad IDN") and so is left out and named; a local part quoted
already; an address literal, both kept."""

import re

from formats_fixture import (ADDRESS_LITERAL, ASCII_DOMAINS, DISTINCT_CODES, HITS,
                             NO_ASCII_DOMAIN, NOT_IN_MUTT, QUOTED_ALREADY, every_entry, hits_of,
                             run_test)

MAILBOX = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|([^<"]*?))\s*<([^>]*)>\s*(?:,|$)')


def check_alias_lines(aliases, checks):
    """A line per code with hits, each code once, and a line per person."""
    words = [line.split(" ", 2)[:2] for line in aliases.decode("utf-8", "replace").splitlines()]
    checks.same_rows("alias lines of the codes (command, code)",
                     [word for word in words if "-" not in word[1]],
                     [("alias", code) for code in DISTINCT_CODES])
    checks.equal("alias lines of the people", len([word for word in words if "-" in word[1]]),
                 len([hit for hit in HITS if hit.address not in NOT_IN_MUTT]))
    return [word[1] for word in words if "-" in word[1]]


def expanded(scratch, muttrc, code):
    result = scratch.run(["neomutt", "-n", "-F", str(muttrc), "-A", code], timeout=20)
    if result.returncode != 0 or result.stderr:
        return None, f"exit {result.returncode}: {result.stderr.decode('utf-8', 'replace')}"
    return mailboxes(result.stdout.decode("utf-8").strip()), None


def check_expansions(scratch, checks, muttrc, expected):
    """neomutt -A CODE gives the (name, address) rows `expected` holds for
    each code."""
    for code, rows in expected.items():
        addresses, fault = expanded(scratch, muttrc, code)
        if fault:
            checks.fail(f"neomutt -A {code}: {fault}")
            continue
        checks.same_rows(f"neomutt -A {code} (name, address)", addresses, rows)


def mailboxes(expansion):
    found, at = [], 0
    while at < len(expansion):
        match = MAILBOX.match(expansion, at)
        if not match:
            return [("<unreadable>", expansion[at:])]
        quoted, plain, address = match.groups()
        name = re.sub(r"\\(.)", r"\1", quoted) if quoted is not None else plain
        found.append((name, address))
        at = match.end()
    return found


def as_neomutt_writes(address):
    local, _, domain = address.rpartition("@")
    if re.fullmatch(r'"[^"\\]*"', local):
        local = local[1:-1]
    return f"{local}@{ASCII_DOMAINS.get(domain, domain)}"


def check_addresses_in_their_own_form(scratch, checks):
    codes = ["sjo", "iana", "[192"]
    result = scratch.kyn("--extract", "--format", "mutt", *codes, expect=0)
    stderr = result.stderr.decode("utf-8", "replace")
    checks.that(f"{NO_ASCII_DOMAIN} (Alby Mats) is left out of the alias sjo: its domain has no "
                "ASCII form" in stderr, f"{NO_ASCII_DOMAIN} is not named on stderr: {stderr!r}")
    aliases = scratch.write("own-form-aliases", result.stdout)
    muttrc = scratch.write("own-form-muttrc", f'set charset = "utf-8"\nsource "{aliases}"\n')
    check_expansions(scratch, checks, muttrc, {
        code: [(name, as_neomutt_writes(address)) for address, name, _ in every_entry()
               if re.search(rf"@{re.escape(code)}\.", address) and address != NO_ASCII_DOMAIN]
        for code in codes})
    checks.that(any(address == QUOTED_ALREADY for address, _, _ in every_entry())
                and any(address == ADDRESS_LITERAL for address, _, _ in every_entry()),
                "the awkward list lacks its quoted local part or its address literal")


def test(scratch, checks):
    result = scratch.kyn("--extract", "--format", "mutt", *DISTINCT_CODES, expect=0)
    aliases = scratch.write("aliases", result.stdout)
    stderr = result.stderr.decode("utf-8", "replace")
    for address in NOT_IN_MUTT:
        checks.that(f"{address} " in stderr, f"{address} is not named on stderr: {stderr!r}")
    people = check_alias_lines(aliases.read_bytes(), checks)
    muttrc = scratch.write("muttrc", f'set charset = "utf-8"\nsource "{aliases}"\n')
    check_expansions(scratch, checks, muttrc, {
        code: [(hit.name, as_neomutt_writes(hit.address)) for hit in hits_of(code)
               if hit.address not in NOT_IN_MUTT]
        for code in DISTINCT_CODES})
    # Each person's alias gives that one person: together, every hit.
    each = []
    for person in people:
        addresses, fault = expanded(scratch, muttrc, person)
        if fault:
            checks.fail(f"neomutt -A {person}: {fault}")
        else:
            each += addresses
    checks.same_rows("neomutt -A of each person's alias (name, address)", each,
                     [(hit.name, as_neomutt_writes(hit.address)) for hit in HITS
                      if hit.address not in NOT_IN_MUTT])
    check_addresses_in_their_own_form(scratch, checks)


run_test(test)
