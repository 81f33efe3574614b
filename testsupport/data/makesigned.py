#!/usr/bin/python3
# Writes the signed messages that the copying roads are checked with: signed by python3-dkim
# (Debian's dkimpy) with the test-only 2048-bit key of medulo/dkim/tests/data (selector s2048,
# domain example.org; dkim-record.txt is its public record), in CRLF form as signed. Each has a
# line that ends in a CR before its CRLF ("\r\r\n"), which a copy through the LF form loses.
# Message-ID is not signed, as a resend drops it. Run from this folder: ./makesigned.py
import re

import dkim

KEY = open("../../medulo/dkim/tests/data/rsa2048.pem", "rb").read()
RECORD = open("dkim-record.txt", "rb").read()
HEADERS = [b"from", b"to", b"subject", b"date", b"mime-version", b"content-type",
           b"content-transfer-encoding"]


def dns(name, timeout=5):
    return RECORD if name.lower() == b"s2048._domainkey.example.org." else None


def crlf(text):
    return re.sub(rb"\r?\n", b"\r\n", text)


def write(name, message, canonicalize):
    data = dkim.sign(message, b"s2048", b"example.org", KEY, canonicalize=canonicalize,
                     include_headers=HEADERS) + message
    assert dkim.verify(data, dnsfunc=dns), name
    # Without the CR the signature fails: the CR is what the test is about.
    assert not dkim.verify(data.replace(b"\r\r\n", b"\r\n"), dnsfunc=dns), name
    open(name, "wb").write(data)


head = crlf(b"""From: Ann Example <ann@example.org>
To: Bob <bob@example.net>
Date: Mon, 28 Dec 2026 10:00:00 +0000
Message-ID: <cr-%s@example.org>
MIME-Version: 1.0
""")

plain = head % b"plain" + crlf("""Subject: The figures, with a carriage return kept
Content-Type: text/plain; charset="utf-8"
Content-Transfer-Encoding: 8bit

Hello Bob,

this line ends in a carriage return
and this one does not.
Gr\u00fc\u00dfe, Ann
""".encode()).replace(b"carriage return\r\n", b"carriage return\r\r\n", 1)
write("signed-cr-plain.eml", plain, (b"simple", b"simple"))

# The CR before the fold of a signed header field, and on the last line of the body.
folded = head % b"folded" + crlf(b"""Subject: quarterly figures
 second half
Content-Type: text/plain; charset="us-ascii"

The figures are attached below.
Regards, Ann
""").replace(b"figures\r\n second", b"figures\r\r\n second", 1)
folded = folded[:-2] + b"\r\r\n"
write("signed-cr-folded-subject.eml", folded, (b"relaxed", b"relaxed"))

# A multipart: a CR before a line end in a text part, before a soft line break of a
# quoted-printable part and before the closing delimiter's line end.
multipart = head % b"multipart" + crlf(b"""Subject: two parts
Content-Type: multipart/mixed; boundary="cr-boundary"

This is a multi-part message in MIME format.

--cr-boundary
Content-Type: text/plain; charset="us-ascii"

first part, its line ends in a CR
second line
--cr-boundary
Content-Type: text/plain; charset="utf-8"
Content-Transfer-Encoding: quoted-printable

the quick=
 brown fox jumps over the lazy dog, r=C3=A9sum=C3=A9
--cr-boundary
Content-Type: application/octet-stream; name="data.bin"
Content-Disposition: attachment; filename="data.bin"
Content-Transfer-Encoding: base64

AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=
--cr-boundary--
""")
multipart = multipart.replace(b"in a CR\r\n", b"in a CR\r\r\n", 1)
multipart = multipart.replace(b"quick=\r\n", b"quick=\r\r\n", 1)
multipart = multipart.replace(b"--cr-boundary--\r\n", b"--cr-boundary--\r\r\n", 1)
write("signed-cr-multipart.eml", multipart, (b"simple", b"simple"))
