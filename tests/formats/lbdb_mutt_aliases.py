"""--format mutt read by lbdb's own reader of mutt aliases (lbdbq with its
m_muttalias module): asked for each hit's address, lbdbq lists that
person, with the name, under the alias of that person alone. lbdb takes an
alias line as the text of one mailbox, unescaping nothing and dropping
every quote, and passes over brackets: the hits whose name or address
holds a quote, a backslash, a bracket, "'" or ";" are not asked for, since
lbdb cannot give them back as they are (NeoMutt reads them in
mutt_neomutt.py)."""

from formats_fixture import DISTINCT_CODES, HITS, NOT_IN_MUTT, run_test

LBDB_BLIND = set("\"\\()';")


def test(scratch, checks):
    result = scratch.kyn("--extract", "--format", "mutt", *DISTINCT_CODES, expect=0)
    aliases = scratch.write("aliases", result.stdout)
    scratch.write(".lbdbrc", f'METHODS="m_muttalias"\nMUTTALIAS_FILES="{aliases}"\n')
    asked = [hit for hit in HITS if hit.address not in NOT_IN_MUTT
             and not LBDB_BLIND & set(hit.name + hit.address)]
    checks.that(len(asked) >= 8, f"too few hits to ask lbdb for: {asked}")
    for hit in asked:
        answer = scratch.run(["lbdbq", hit.address], expect=0)
        rows = [line.split("\t") for line in answer.stdout.decode("utf-8").splitlines()[1:]]
        own = [row for row in rows if len(row) == 3 and row[2] != f"alias {hit.code}"]
        # lbdbq looks in any letter case: KARIN.LIND is found with karin.lind.
        checks.that([hit.address, hit.name] in [row[:2] for row in own],
                    f"lbdbq {hit.address} lists no alias of that person alone: {rows}")


run_test(test)
