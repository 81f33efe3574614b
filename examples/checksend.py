#!/usr/bin/python3
"""Sends examples/data/draft.eml through the example host (--send, --smtp) to a throw-away SMTP
server on loopback and has Python's email package judge what arrived against the draft: the same
headers and text, the attachment's bytes, Bcc only in the envelope, no private header; then a
refused recipient must leave the host with status 1 and a URL that is no SMTP URL with status 2;
every To, Cc and Bcc field of a draft reaches the envelope (draft-forwards.eml), entries that are
no address stop the send (draft-typed.eml), and a login asked for is never skipped; a URL with a
path, a query or a port that is no number is refused, and none of a password shows; drafts the
composer refuses end the host at once; a draft of more recipients than the composer keeps is not
sent; header words too long for a line go out folded and read back as typed.

Usage: checksend.py HOST SERVER_SCRIPT DRAFT WORKDIR. Exits 77 (skipped) when aiosmtpd is missing,
unless CI=true."""

import email
import email.header
import email.policy
import email.utils
import json
import os
import shutil
import subprocess
import sys

SKIP = 77


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def start_server(script, directory, *extra):
    os.makedirs(directory, exist_ok=True)
    server = subprocess.Popen(["/usr/bin/python3", script, "--dir", directory, *extra],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    line = server.stdout.readline().decode()
    if not line.startswith("PORT "):
        fail("the SMTP server did not come up")
    return server, int(line.split()[1])


def run_host(host, draft, url, password=None, timeout=180):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if password is not None:
        env["ZUVO_SMTP_PASSWORD"] = password
    done = subprocess.run([host, "--send", draft, "--smtp", url], env=env,
                          capture_output=True, timeout=timeout)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def send_once(host, script, mail, draft, url="smtp://127.0.0.1:%d", password=None, *extra,
              timeout=180):
    """Runs the host once against a server of its own that keeps what it takes in the directory
    mail; the URL gets the server's port."""
    server, port = start_server(script, mail, *extra)
    try:
        return run_host(host, draft, url % port, password, timeout)
    finally:
        server.stdin.close()
        server.wait(timeout=10)


def text_of(message):
    part = message.get_body(preferencelist=("plain",))
    lines = [line.rstrip() for line in part.get_content().splitlines()]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def attachments_of(message):
    # A text part's line ends are CRLF on the wire and may be LF in a stored draft: the same text.
    def data(part):
        payload = part.get_payload(decode=True)
        return payload.replace(b"\r\n", b"\n") if part.get_content_maintype() == "text" else payload
    return [(part.get_filename(), part.get_content_type(), data(part)) for part in message.iter_attachments()]


def check_every_field(host, script, draft_path, work):
    """Two Bcc fields, a quoted local part, a name without quotes: every address reaches the
    envelope, the header holds the same To and Cc, the forwards keep their file names in RFC 2231
    pieces that Python decodes one by one without a defect."""
    with open(draft_path, "rb") as f:
        draft = email.message_from_bytes(f.read(), policy=email.policy.default)
    mail = os.path.join(work, "forwards")
    code, out, err = send_once(host, script, mail, draft_path, "smtp://127.0.0.1:%d")
    if code != 0:
        fail("the forwards did not go (status %d): %s %s" % (code, out, err))
    with open(os.path.join(mail, "1.json")) as f:
        envelope = json.load(f)
    with open(os.path.join(mail, "1.eml"), "rb") as f:
        raw = f.read()
    arrived = email.message_from_bytes(raw, policy=email.policy.default)
    header = [a.addr_spec for name in ("To", "Cc") for a in arrived[name].addresses]
    blind = ["dave@example.org", "erin@example.org"]
    if sorted(envelope["rcpt_tos"]) != sorted(header + blind):
        fail("envelope %r, header %r" % (envelope["rcpt_tos"], header))
    if sorted(header) != sorted(['"john doe"@example.org', "bob@example.org", "carol@example.org"]):
        fail("header recipients %r" % header)
    if arrived["Bcc"] is not None or any(b.encode() in raw for b in blind):
        fail("a blind recipient is visible in the message")
    names = [part.get_filename() for part in arrived.iter_attachments()]
    if names != [part.get_filename() for part in draft.iter_attachments()]:
        fail("the forwards' names %r" % names)
    for part in arrived.walk():
        disposition = part["content-disposition"]
        found = list(part.defects) + (list(disposition.defects) if disposition else [])
        if found:
            fail("Python's email found defects in %s: %r" % (part.get_content_type(), found))


def check_typed_entries(host, script, draft_path, work):
    """Entries that are no address: nothing goes out, and the error names each."""
    mail = os.path.join(work, "typed")
    code, out, err = send_once(host, script, mail, draft_path, "smtp://127.0.0.1:%d")
    if code != 1:
        fail("a draft with entries that are no address gave status %d: %s %s" % (code, out, err))
    for entry in ("not an address", "Carol Smith carol@example.org", "Dave <dave@example.org"):
        if entry not in err:
            fail("the error does not name %r: %s" % (entry, err))
    if os.path.exists(os.path.join(mail, "1.json")):
        fail("a message with entries that are no address was sent")


def check_login_not_offered(host, script, draft_path, work):
    """A login asked for and not offered by the server: status 1, the reason, nothing taken."""
    mail = os.path.join(work, "nologin")
    code, out, err = send_once(host, script, mail, draft_path, "smtp://alice@127.0.0.1:%d", "s3cret")
    if code != 1 or "offers no login" not in err:
        fail("a server without login gave status %d: %s %s" % (code, out, err))
    if os.path.exists(os.path.join(mail, "1.json")):
        fail("the message went without the login that was asked for")


def write_draft(path, to=(), cc=(), bcc=(), subject="Hello", sender="Alice Example <alice@example.org>"):
    fields = [("From", [sender]), ("To", list(to)), ("Cc", list(cc)), ("Bcc", list(bcc))]
    lines = ["%s: %s" % (name, ",\n ".join(values)) for name, values in fields if values]
    lines += ["Subject: " + subject, "Date: Fri, 01 Jan 2027 09:00:00 +0000", "MIME-Version: 1.0",
              "Content-Type: text/plain; charset=UTF-8", "", "Hello.", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return path


def check_many_recipients(host, script, work):
    """More recipients than the composer keeps: nothing goes, the error says how many were not
    kept, at once (no box nobody sees), for three fields past the limit and for one far past it."""
    for name, to, cc, bcc, lost in (("215", 150, 60, 5, "15 of the 215"),
                                    ("10001", 10001, 0, 0, "9801 of the 10001")):
        draft = write_draft(os.path.join(work, "many-%s.eml" % name),
                            ["to%d@example.org" % i for i in range(to)],
                            ["cc%d@example.org" % i for i in range(cc)],
                            ["bcc%d@example.org" % i for i in range(bcc)])
        mail = os.path.join(work, "many-%s" % name)
        try:
            code, out, err = send_once(host, script, mail, draft, "smtp://127.0.0.1:%d",
                                       timeout=90)
        except subprocess.TimeoutExpired:
            fail("the host did not end on a draft of %s recipients" % name)
        if code != 1 or lost not in err or "not kept" not in err:
            fail("a draft of %s recipients gave status %d: %s %s" % (name, code, out, err[-2000:]))
        if os.path.exists(os.path.join(mail, "1.json")):
            fail("a draft of %s recipients went out without some of them" % name)


def check_refused_at_once(host, script, work):
    """Drafts the composer refuses before anything is queued: the host ends at once, status 1,
    with the reason; nothing reaches the server."""
    cases = (("no-address", ["a@b.c@d.e", "x.y@", "@example.org"]),
             ("non-ascii-local", ["jörg@example.org"]),
             ("source-route", ["<@relay.example.org:bob@example.org>"]))
    for name, to in cases:
        draft = write_draft(os.path.join(work, "refused-%s.eml" % name), to)
        mail = os.path.join(work, "refused-%s" % name)
        try:
            # "At once": far below the host's own last-resort limit.
            code, out, err = send_once(host, script, mail, draft, "smtp://127.0.0.1:%d",
                                       timeout=60)
        except subprocess.TimeoutExpired:
            fail("the host did not end on a refused draft (%s)" % name)
        if code != 1 or "Not sent" not in err:
            fail("a refused draft (%s) gave status %d: %s %s" % (name, code, out, err))
        if os.path.exists(os.path.join(mail, "1.json")):
            fail("a refused draft (%s) was sent" % name)


def check_long_words(host, script, work):
    """A Subject of one 1,200-character word and a display name of 1,500 characters: the server
    takes the message, no line is over 998 octets, every header line within 78, and Python reads
    the Subject and the name as they were typed."""
    subject = "x" * 1200
    name = "N" * 700 + " " + "Long, Name" + "m" * 789
    draft = write_draft(os.path.join(work, "long.eml"), ['"%s" <bob@example.org>' % name],
                        subject=subject)
    mail = os.path.join(work, "long")
    code, out, err = send_once(host, script, mail, draft, "smtp://127.0.0.1:%d")
    if code != 0:
        fail("long header words gave status %d: %s %s" % (code, out, err))
    with open(os.path.join(mail, "1.eml"), "rb") as f:
        raw = f.read()
    head = raw.split(b"\r\n\r\n", 1)[0]
    longest = max(len(line) for line in raw.split(b"\r\n"))
    if longest > 998:
        fail("a line of %d octets" % longest)
    wide = [line for line in head.split(b"\r\n") if len(line) > 78]
    if wide:
        fail("header lines over 78 octets: %r" % [line[:90] for line in wide])
    def decoded(text):
        return str(email.header.make_header(email.header.decode_header(text)))
    arrived = email.message_from_bytes(raw, policy=email.policy.default)
    old = email.message_from_bytes(raw, policy=email.policy.compat32)
    read = (("default", str(arrived["Subject"]), arrived["To"].addresses[0].display_name),
            ("compat32", decoded(old["Subject"]), decoded(email.utils.getaddresses([old["To"]])[0][0])))
    for policy, got_subject, got_name in read:
        if got_subject != subject:
            fail("%s: the Subject reads back as %r" % (policy, got_subject[:100]))
        # The default policy's address parser keeps a blank for the folding between two encoded
        # words of a display name, which RFC 2047 (6.2) says to drop; the older API drops it.
        if got_name != name and (policy == "compat32" or got_name.replace(" ", "") != name.replace(" ", "")):
            fail("%s: the name reads back as %r" % (policy, got_name[:100]))
    if arrived.defects or arrived["To"].defects:
        fail("Python's email found defects: %r %r" % (arrived.defects, arrived["To"].defects))


def check_url_refusals(host, draft_path):
    """URLs the host cannot use are refused before any work, status 2, and no part of a password
    shows."""
    for url, secret in (("smtp://alice:Xq7@Zk9vQ@127.0.0.1:1", "Xq7@Zk9vQ"),
                        ("smtp://alice:Wj5Rt8@127.0.0.1:1/path?x=1", "Wj5Rt8"),
                        ("smtp://127.0.0.1:P/path?x=1", None),
                        ("smtp://127.0.0.1:25/outbox", None),
                        ("smtp://127.0.0.1:25?x=1", None),
                        ("smtp://127.0.0.1:25#frag", None)):
        code, out, err = run_host(host, draft_path, url)
        if code != 2:
            fail("the URL %s gave status %d: %s %s" % (url, code, out, err))
        if secret is not None:
            shown = [secret[i:j] for i in range(len(secret)) for j in range(i + 3, len(secret) + 1)
                     if secret[i:j] in out + err]
            if shown:
                fail("part of the password shows for %s: %s" % (url, err))


def main():
    host, script, draft_path, work = sys.argv[1:5]
    try:
        import aiosmtpd  # noqa: F401 -- only to know whether the server can run
    except ImportError:
        if os.environ.get("CI", "").lower() in ("true", "1"):
            fail("CI=true, and python3-aiosmtpd is not installed")
        print("python3-aiosmtpd is not installed; skipped")
        sys.exit(SKIP)
    shutil.rmtree(work, ignore_errors=True)

    with open(draft_path, "rb") as f:
        draft = email.message_from_bytes(f.read(), policy=email.policy.default)

    # The main road: a login, the password out of the process list.
    code, out, err = send_once(host, script, os.path.join(work, "taken"), draft_path,
                               "smtp://alice@127.0.0.1:%d", "s3cret", "--login", "alice:s3cret")
    if code != 0:
        fail("the host did not send (status %d): %s %s" % (code, out, err))
    if "s3cret" in out + err:
        fail("the host printed the password")
    mail = os.path.join(work, "taken")
    with open(os.path.join(mail, "1.json")) as f:
        envelope = json.load(f)
    with open(os.path.join(mail, "1.eml"), "rb") as f:
        raw = f.read()
    if os.path.exists(os.path.join(mail, "2.json")):
        fail("the message arrived twice")
    if raw.count(b"\n") != raw.count(b"\r\n"):
        fail("a line of the message did not end in CRLF on the wire")
    arrived = email.message_from_bytes(raw, policy=email.policy.default)

    if envelope["mail_from"] != "alice@example.org":
        fail("envelope sender %r" % envelope["mail_from"])
    if sorted(envelope["rcpt_tos"]) != ["bob@example.org", "carol@example.org", "dave@example.org"]:
        fail("envelope recipients %r" % envelope["rcpt_tos"])
    if envelope["auth_login"] != "alice":
        fail("no login was made")
    if arrived["Bcc"] is not None or b"dave@example.org" in raw:
        fail("the Bcc recipient is visible in the message")
    private = [name for name in arrived.keys() if name.lower().startswith("x-pelorin-")]
    if private:
        fail("private headers left the machine: %r" % private)
    for name in ("From", "To", "Cc", "Subject"):
        if str(arrived[name]) != str(draft[name]):
            fail("%s: %r instead of %r" % (name, str(arrived[name]), str(draft[name])))
    if arrived["Message-ID"] is None or arrived["Date"] is None:
        fail("no Message-ID or Date")
    if text_of(arrived) != text_of(draft):
        fail("the text differs:\n%r\n%r" % (text_of(arrived), text_of(draft)))
    if attachments_of(arrived) != attachments_of(draft):
        fail("the attachments differ: %r instead of %r" % (attachments_of(arrived), attachments_of(draft)))
    if arrived.defects or any(part.defects for part in arrived.walk()):
        fail("Python's email found defects: %r" % [part.defects for part in arrived.walk()])

    # A refused recipient: status 1, the server's reason, nothing taken.
    code, out, err = send_once(host, script, os.path.join(work, "refused"), draft_path,
                               "smtp://127.0.0.1:%d", None, "--refuse", "carol@example.org")
    if code != 1 or "carol@example.org" not in err:
        fail("a refused recipient gave status %d: %s %s" % (code, out, err))
    if len([line for line in err.splitlines() if "carol@example.org" in line]) != 1:
        fail("the refusal was not printed once:\n%s" % err)
    if os.path.exists(os.path.join(work, "refused", "1.json")):
        fail("the refused message was taken all the same")

    data = os.path.dirname(draft_path)
    check_every_field(host, script, os.path.join(data, "draft-forwards.eml"), work)
    check_typed_entries(host, script, os.path.join(data, "draft-typed.eml"), work)
    check_login_not_offered(host, script, draft_path, work)

    code, out, err = run_host(host, draft_path, "http://127.0.0.1:1")
    if code != 2:
        fail("a URL that is no SMTP URL gave status %d: %s %s" % (code, out, err))
    check_url_refusals(host, draft_path)
    check_refused_at_once(host, script, work)
    check_many_recipients(host, script, work)
    check_long_words(host, script, work)
    print("sent and judged")


if __name__ == "__main__":
    main()
