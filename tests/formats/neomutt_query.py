"""NeoMutt's query menu fed by --query: NeoMutt runs in a pseudo-terminal,
read back through pyte (a terminal kept in memory), with kyn-list --query
as its query_command. A query typed at its "Query:" prompt lists the
address, name and department of each entry found, one row each, and a
query that finds no one lists none.

Every entry of the awkward list can be picked: asked for by its address,
it is listed with its address and name, and "m" on its row puts it into
the new mail's To: as NAME <ADDRESS>. NeoMutt shows a local part without
the quotes it was read in (o"hara@..., not "o\"hara"@...); a quoted local
part given bare would be taken for a name, with an empty address. The one
address no mail program reads (NOT_IN_QUERY: a domain NeoMutt would cut at
its "(", or one with no ASCII form, which no mail can be sent to) has no
form to give: the query leaves it out and names it.

NeoMutt hands what is typed at the prompt to the command as one argument,
so the queries here are those of one text."""

import fcntl
import os
import pty
import select
import shlex
import signal
import struct
import termios
import time

import re

from formats_fixture import NOT_IN_QUERY, QUERIES, every_entry, run_test
from script_test import Stop

try:
    import pyte
except ImportError:
    raise SystemExit("python3-pyte is not installed (scripts/test installs it)")

ROWS, COLUMNS = 25, 200  # wide enough that no row of the menu is cut
ROW_MARK = "entry|"  # query_format begins each row of the menu with it
WAIT = 8  # seconds, at most, for a screen to come
QUERY_OVER = "query-over"  # echoed once NeoMutt has done with a query


class Terminal:
    """A program in a pseudo-terminal of its own, its screen kept by pyte."""

    def __init__(self, command, env):
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                os.execvpe(command[0], command, env)
            finally:
                os._exit(127)

    def type(self, keys):
        os.write(self.fd, keys.encode("utf-8"))

    def lines(self):
        return [line.rstrip() for line in self.screen.display]

    def dump(self):
        return "\n".join(f"{row:2} {line}" for row, line in enumerate(self.lines(), 1) if line)

    def wait_until(self, condition, timeout=WAIT):
        """Reads the program's output until `condition(lines)` holds; false
        after `timeout`, or once the program has closed the terminal."""
        deadline = time.monotonic() + timeout
        while not condition(self.lines()):
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.1))
            if ready:
                try:
                    output = os.read(self.fd, 65536)
                except OSError:  # the program has ended
                    output = b""
                if not output:
                    return condition(self.lines())
                self.stream.feed(output)
        return True

    def close(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def muttrc(scratch):
    mailbox = scratch.write("empty.mbox", b"")
    query = f"{shlex.quote(str(scratch.kyn_list))} -C {shlex.quote(str(scratch.path))} --query %s"
    return scratch.write("muttrc", f"""\
set charset = "utf-8"
set folder = "{scratch.path}"
set spoolfile = "{mailbox}"
set query_command = "{query}"
set query_format = "{ROW_MARK}%a|%n|%e"
set sleep_time = 0
"""), mailbox


def menu_rows(lines):
    """The entries the query menu lists: (address, name, department)."""
    rows = []
    for line in lines:
        line = line.strip()
        if line.startswith(ROW_MARK):
            address, _, rest = line[len(ROW_MARK):].partition("|")
            name, _, department = rest.partition("|")
            rows.append((address.removeprefix("<").removesuffix(">"), name, department))
    return rows


def ask(scratch, rc, mailbox, text, expected, checks):
    """One query typed into a NeoMutt of its own, so that no screen of an
    earlier query is taken for the answer."""
    env = dict(scratch.env, TERM="xterm-256color")
    terminal = Terminal(["neomutt", "-n", "-F", str(rc), "-f", str(mailbox)], env)
    try:
        if not terminal.wait_until(lambda lines: any("NeoMutt: " in line for line in lines)):
            raise Stop(f"NeoMutt did not come up:\n{terminal.dump()}")
        terminal.type("Q")
        if not terminal.wait_until(lambda lines: lines[-1].startswith("Query:")):
            raise Stop(f"NeoMutt did not ask for a query:\n{terminal.dump()}")
        # NeoMutt reads the command after the query only once the query is
        # over and its menu, if any, is drawn.
        terminal.type(f"{text}\r:echo {QUERY_OVER}\r")
        if not terminal.wait_until(lambda lines: QUERY_OVER in lines):
            raise Stop(f"NeoMutt's query {text!r} did not end:\n{terminal.dump()}")
        checks.that(sorted(menu_rows(terminal.lines())) == sorted(expected),
                    f"NeoMutt's query {text!r} does not list {expected}:\n{terminal.dump()}")
    finally:
        terminal.close()


# The To: line NeoMutt writes: NAME <ADDRESS>, the name in quotes where it
# must be.
TO_LINE = re.compile(r'To: (?:"((?:[^"\\]|\\.)*)"|(.*?)) <(.*)>')


def as_neomutt_shows(address):
    """NeoMutt keeps a local part without the quotes of a quoted string."""
    local, _, domain = address.rpartition("@")
    if re.fullmatch(r'"(?:[^"\\]|\\.)*"', local):
        local = re.sub(r"\\(.)", r"\1", local[1:-1])
    return f"{local}@{domain}"


def pick_each_entry(scratch, rc, mailbox, checks):
    """In one NeoMutt: each entry asked for by its address, its row chosen
    in the query menu, and "m" on it; the To: prompt is read and left."""
    env = dict(scratch.env, TERM="xterm-256color")
    terminal = Terminal(["neomutt", "-n", "-F", str(rc), "-f", str(mailbox)], env)
    try:
        if not terminal.wait_until(lambda lines: any("NeoMutt: " in line for line in lines)):
            raise Stop(f"NeoMutt did not come up:\n{terminal.dump()}")
        for number, (address, name, department) in enumerate(every_entry()):
            if address in NOT_IN_QUERY:
                continue
            terminal.type("Q")
            if not terminal.wait_until(lambda lines: lines[-1].startswith("Query:")):
                raise Stop(f"NeoMutt did not ask for a query:\n{terminal.dump()}")
            listed = f"{QUERY_OVER}-{number}"
            terminal.type(f"\x15{address}\r:echo {listed}\r")
            if not terminal.wait_until(lambda lines: listed in lines):
                raise Stop(f"NeoMutt's query {address!r} did not end:\n{terminal.dump()}")
            rows = menu_rows(terminal.lines())
            wanted = (as_neomutt_shows(address), name, department)
            if wanted not in rows:
                checks.fail(f"NeoMutt's query {address!r} does not list {wanted}:\n"
                            f"{terminal.dump()}")
                terminal.type("q")
                continue
            terminal.type("j" * rows.index(wanted) + "m")
            # The prompt comes first, what it holds after it.
            if not terminal.wait_until(lambda lines: TO_LINE.fullmatch(lines[-1])):
                raise Stop(f"NeoMutt did not put {address!r} into To:\n{terminal.dump()}")
            to = TO_LINE.fullmatch(terminal.lines()[-1])
            picked = (re.sub(r"\\(.)", r"\1", to[1]) if to[1] is not None else to[2], to[3])
            checks.equal(f"NeoMutt's To: for {address!r} (name, address)", picked,
                         (name, as_neomutt_shows(address)))
            back = f"back-{number}"
            terminal.type(f"\x07:echo {back}\r")  # Ctrl-G leaves the prompt for the index
            if not terminal.wait_until(lambda lines: back in lines):
                raise Stop(f"NeoMutt did not leave the To: prompt:\n{terminal.dump()}")
    finally:
        terminal.close()


def test(scratch, checks):
    rc, mailbox = muttrc(scratch)
    for texts, expected in QUERIES:
        if len(texts) == 1:
            ask(scratch, rc, mailbox, texts[0], expected, checks)
    pick_each_entry(scratch, rc, mailbox, checks)


run_test(test)
