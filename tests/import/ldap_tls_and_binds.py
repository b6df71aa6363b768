"""--import from a slapd that serves only those who bind, over TLS with a
certificate of a CA the test makes (openssl): StartTLS with that CA named
in [import] ca_file and a simple bind whose password is in a file of mode
0600 gives the list; ldaps:// too, and a SASL EXTERNAL bind over the
server's local socket (ldapi://). Each fails, naming the source and the
cause and writing nothing, where it must: the certificate checked against
the system's CAs, which do not know the test's; StartTLS asked of a port
whose server has no TLS; the password file readable by others; the wrong
password; a simple bind that would go in plain text. No message shows the
password."""

import os

from import_fixture import (LDAP_BASE, ROOT_DN, Slapd, check_again_unchanged, check_imported,
                            listed, make_certificates, make_people, people_ldif, run_test,
                            stderr_of)

PEOPLE = 1200
READER_DN = f"uid=p0,ou=people,{LDAP_BASE}"
PASSWORD = "s3cret-of-the-test"


def access_lines():
    """Anonymous may bind and nothing else; the bound and the local user
    of this test (SASL EXTERNAL over ldapi) read everything."""
    peer = (f"gidNumber={os.getgid()}\\+uidNumber={os.getuid()},"
            "cn=peercred,cn=external,cn=auth")
    return (f"access to attrs=userPassword by anonymous auth by * none\n"
            f"access to * by dn.exact=\"{peer}\" read by users read by * none\n")


def ldif_with_password(people):
    text = people_ldif(people)
    first = f"dn: {READER_DN}\n"
    return text.replace(first, first + f"userPassword: {PASSWORD}\n", 1)


def failing(scratch, checks, what, arguments, cause, settings=None):
    if settings is not None:
        scratch.settings(settings)
    before = scratch.list_files()
    result = scratch.kyn("--import", *arguments)
    message = stderr_of(result)
    if os.environ.get("KYN_SHOW"):
        print(what, "->", message)
    checks.equal(f"{what}: exit status", result.returncode, 1)
    checks.that(arguments[-1] in message and cause in message,
                f"{what}: the message should name the source and {cause!r}: {message!r}")
    checks.that(PASSWORD not in message + result.stdout.decode("utf-8", "replace"),
                f"{what}: the password is shown")
    checks.that(scratch.list_files() == before, f"{what}: a file changed")


def test(scratch, checks):
    people = make_people(PEOPLE)
    expected = listed(people)
    tls = make_certificates(scratch)
    password = scratch.write("secret/password", PASSWORD + "\n", mode=0o600)
    bind = (f'bind_dn = "{READER_DN}"\npassword_file = "{password}"\n'
            f'ca_file = "{tls.ca}"\n')
    server = Slapd(scratch, ldif_with_password(people), access=access_lines(), tls=tls,
                   ldapi=True).start()
    bare = Slapd(scratch, ldif_with_password(people), access=access_lines()).start()
    try:
        search = f"/ou=people,{LDAP_BASE}??sub?(objectClass=inetOrgPerson)"
        starttls = server.url() + search
        scratch.settings(bind + "start_tls = true\n")
        result = scratch.kyn("--import", starttls)
        check_imported(scratch, result, expected, checks, "StartTLS and a simple bind")
        check_again_unchanged(scratch, [starttls], checks, "StartTLS and a simple bind")

        scratch.settings(bind)
        ldaps = server.url("ldaps") + search
        checks.equal("ldaps:// and a simple bind: exit status",
                     scratch.kyn("--import", ldaps).returncode, 0)

        scratch.settings('sasl_mechanism = "EXTERNAL"\n')
        ldapi = server.url("ldapi") + search
        checks.equal("SASL EXTERNAL over ldapi://: exit status",
                     scratch.kyn("--import", ldapi).returncode, 0)

        # Anonymous, the server shows no one, not even the base.
        failing(scratch, checks, "an anonymous search", [starttls], "", "")

        no_ca = bind.replace(f'ca_file = "{tls.ca}"\n', "")
        failing(scratch, checks, "ldaps:// checked against the system's CAs", [ldaps],
                "TLS", no_ca)
        failing(scratch, checks, "StartTLS checked against the system's CAs", [starttls],
                "StartTLS failed", no_ca + "start_tls = true\n")
        failing(scratch, checks, "StartTLS of a server without TLS", [bare.url() + search],
                "StartTLS failed", bind + "start_tls = true\n")
        other_ca = make_certificates(scratch, "other")
        failing(scratch, checks, "a CA file of another CA", [ldaps], "TLS",
                bind.replace(str(tls.ca), str(other_ca.ca)))
        failing(scratch, checks, "a simple bind in plain text to another host",
                [f"ldap://192.0.2.1:{server.port}" + search], "plain text", bind)

        password.chmod(0o644)
        failing(scratch, checks, "a password file others may read", [starttls],
                "chmod 600", bind + "start_tls = true\n")
        password.chmod(0o600)
        password.write_text("not-the-password\n")
        failing(scratch, checks, "the wrong password", [starttls], "Invalid credentials",
                bind + "start_tls = true\n")
    finally:
        server.stop()
        bare.stop()


run_test(test)
