"""--query as lbdb asks it: lbdbq runs a module of lbdb's own kind
(m_kyn below: a shell function that prints "address TAB name TAB comment"
lines) over "kyn-list --query", each entry found a line of lbdbq's answer,
the first line of the query (its status) not among them."""

import shlex

from formats_fixture import QUERIES, as_the_query_gives, run_test

MODULE = """\
m_kyn_query()
{{
    {kyn_list} -C {directory} --query "$@" | tail -n +2
}}
"""


def test(scratch, checks):
    modules = scratch.path / "lbdb-modules"
    modules.mkdir()
    (modules / "m_kyn").write_text(MODULE.format(kyn_list=shlex.quote(str(scratch.kyn_list)),
                                                 directory=shlex.quote(str(scratch.path))))
    scratch.write(".lbdbrc", f'METHODS="m_kyn"\nMODULES_PATH={shlex.quote(str(modules))}\n')
    for texts, expected in QUERIES:
        if len(texts) != 1:
            continue  # lbdbq hands over one text
        result = scratch.run(["lbdbq", texts[0]])
        lines = result.stdout.decode("utf-8", "replace").splitlines()
        checks.equal(f"lbdbq {texts[0]}: exit status", result.returncode, 0 if expected else 1)
        checks.same_rows(f"lbdbq {texts[0]} (address, name, comment)",
                         [line.split("\t") for line in lines[1:]],
                         [(as_the_query_gives(address), name, department)
                          for address, name, department in expected])


run_test(test)
