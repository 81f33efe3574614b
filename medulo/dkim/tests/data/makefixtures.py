#!/usr/bin/python3
# Writes the signed fixture messages of the DKIM tests, signed by python3-dkim (Debian's dkimpy)
# with the test-only keys of this folder, and checks each against dkimpy's own verifier.
# Run from this folder: ./makefixtures.py [NAME...] (with names, only those files are written)
import base64
import re
import sys
import time

import dkim
from dkim.canonicalization import CanonicalizationPolicy
from dkim.crypto import parse_pem_private_key

SELECTORS = {b"s2048": "rsa2048", b"s512": "rsa512", b"s1024e3": "rsa1024e3"}
KEYS = {selector: open(stem + ".pem", "rb").read() for selector, stem in SELECTORS.items()}
RECORDS = {selector: open(stem + ".txt", "rb").read() for selector, stem in SELECTORS.items()}
# Ed25519 (RFC 8463): the private key is the base64 seed, the record holds the bare public key.
KEYS[b"ed"] = open("ed25519.key", "rb").read().strip()
RECORDS[b"ed"] = open("ed25519.txt", "rb").read()
ONLY = set(sys.argv[1:])
HEADERS = [b"from", b"to", b"subject", b"date", b"message-id", b"mime-version", b"content-type", b"x-empty"]


def crlf(data):
    return re.sub(rb"\r?\n", b"\r\n", data)


def lf(data):
    return data.replace(b"\r\n", b"\n")


def dns(name, timeout=5):
    # DNS names compare without case: s=S2048 finds the record of s2048.
    selector = name.split(b".")[0].lower()
    return RECORDS.get(selector)


def sign(message, selector=b"s2048", domain=b"example.org", canonicalize=(b"relaxed", b"relaxed"), **kwargs):
    kwargs.setdefault("include_headers", HEADERS)
    return dkim.sign(message, selector, domain, KEYS[selector], canonicalize=canonicalize, **kwargs)


def sign_fields(message, fields, selector=b"s2048", canonicalize=(b"relaxed", b"relaxed"), algorithm=b"rsa-sha256",
                headers=HEADERS, domain=b"example.org", blanks=False):
    """Signs with the tags in the given order and with tags dkimpy does not write itself (x=)."""
    signer = dkim.DKIM(message, signature_algorithm=algorithm)
    policy = CanonicalizationPolicy.from_c_value(b"/".join(canonicalize))
    signer.include_headers = tuple(headers)
    body = policy.canonicalize_body(signer.body)
    signer.hasher = dkim.HASH_ALGORITHMS[algorithm]
    h = signer.hasher()
    h.update(body)
    values = {b"v": b"1", b"a": algorithm, b"c": policy.to_c_value(), b"d": domain, b"q": b"dns/txt",
              b"s": selector, b"h": b":".join(headers), b"bh": base64.b64encode(h.digest()), b"b": b"0" * 60}
    sigfields = [(name, value if value is not None else values[name]) for name, value in fields]
    if blanks:
        # Blanks around every "=" but b='s (which dkimpy looks up by name); they are signed as well.
        sigfields = [(name if name == b"b" else name + b" \t", value if name == b"b" else b"  " + value)
                     for name, value in sigfields]
    header = signer.gen_header(sigfields, headers, policy, b"DKIM-Signature", parse_pem_private_key(KEYS[selector]))
    return b"DKIM-Signature: " + header


def write(name, signatures, message, must_verify=((0, True),), at=None):
    """at: the moment dkimpy checks at, for signatures outside their time window today."""
    if ONLY and name not in ONLY:
        return
    data = b"".join(signatures) + message
    real_time = dkim.time.time
    if at is not None:
        dkim.time.time = lambda: at
    for index, expected in must_verify:
        d = dkim.DKIM(crlf(data), minkey=512)
        assert d.verify(idx=index, dnsfunc=dns) == expected, (name, index)
    dkim.time.time = real_time
    open(name, "wb").write(lf(data))


plain = crlf(open("plain.eml", "rb").read())
multipart = crlf(open("multipart.eml", "rb").read())

for header in (b"simple", b"relaxed"):
    for body in (b"simple", b"relaxed"):
        canon = (header, body)
        stem = "signed-%s-%s" % (header.decode(), body.decode())
        write(stem + ".eml", [sign(plain, canonicalize=canon)], plain)
        write(stem + "-length.eml", [sign(plain, canonicalize=canon, length=True)], plain)

# Domain names in other letter case than the identity's.
mixed = [(b"v", None), (b"a", None), (b"c", None), (b"d", b"Example.ORG"), (b"i", b"@news.example.org"), (b"s", None),
         (b"h", None), (b"bh", None), (b"b", None)]
write("signed-multipart.eml", [sign_fields(multipart, mixed, canonicalize=(b"simple", b"simple"),
                                           headers=[b"from", b"to", b"subject", b"content-type"])], multipart)
# Oversigned: From listed twice and Reply-To, which the message lacks, so that neither can be added.
write("signed-oversigned.eml", [sign(plain, include_headers=[b"from", b"from", b"reply-to", b"to", b"subject"])], plain)
write("signed-rsa-sha1.eml", [sign(plain, signature_algorithm=b"rsa-sha1")], plain)
write("signed-small-key.eml", [sign(plain, selector=b"s512")], plain)

now = int(time.time())
order = [(b"v", None), (b"a", None), (b"b", None), (b"d", None), (b"s", None), (b"c", None), (b"q", None),
         (b"t", str(now).encode()), (b"h", None), (b"bh", None)]
write("signed-tags-after-b.eml", [sign_fields(plain, order)], plain)
expired = [(b"v", None), (b"a", None), (b"c", None), (b"d", None), (b"s", None), (b"t", b"1700000000"),
           (b"x", b"1700086400"), (b"h", None), (b"bh", None), (b"b", None)]
write("signed-expired.eml", [sign_fields(plain, expired)], plain, at=1700050000)
future = [(b"v", None), (b"a", None), (b"c", None), (b"d", None), (b"s", None), (b"t", b"4102444800"),
          (b"h", None), (b"bh", None), (b"b", None)]
write("signed-future.eml", [sign_fields(plain, future)], plain, at=4102444900)

# The top signature was made over another subject, as a mailing list that rewrites the subject
# after its own signing would leave it; the one below still verifies.
good = sign(plain, canonicalize=(b"relaxed", b"simple"))
broken = sign(plain.replace(b"Quarterly", b"Monthly", 1), domain=b"example.com")
write("signed-two-signatures.eml", [broken, good], plain, must_verify=((0, False), (1, True)))

# A signer that hashed the Content-Type without the quotes of its charset; the message carries them.
unquoted = plain.replace(b'charset="utf-8"', b"charset=utf-8", 1)
write("signed-unquoted-charset.eml", [sign(unquoted)], plain, must_verify=((0, False),))

# SHA-1 over a 512-bit key: both warnings apply, the later one is reported.
write("signed-rsa-sha1-small-key.eml", [sign(plain, selector=b"s512", signature_algorithm=b"rsa-sha1")], plain)
# A 1024-bit key with public exponent 3: not too small, since RFC 8301 measures the modulus.
write("signed-exponent-3.eml", [sign(plain, selector=b"s1024e3")], plain)

# Bodies that begin with an empty line, or with a blank before the multipart preamble, are hashed
# as they are.
leading = plain.replace(b"X-Empty:\r\n\r\n", b"X-Empty:\r\n\r\n\r\n", 1)
write("signed-leading-empty-line.eml", [sign(leading, canonicalize=(b"simple", b"simple"))], leading)
preamble = multipart.replace(b"\r\n\r\nThis is a multi-part", b"\r\n\r\n This is a multi-part", 1)
write("signed-preamble.eml", [sign(preamble, include_headers=[b"from", b"to", b"subject", b"content-type"])],
      preamble)

# "b=" inside other tag values (a copied header, a local part), and tags after b=.
inside = [(b"v", None), (b"a", None), (b"c", None), (b"d", None), (b"i", b"b=news@example.org"),
          (b"z", b"Subject:ab=3Dcd|To:b=3D"), (b"s", None), (b"b", None), (b"h", None), (b"bh", None)]
write("signed-b-in-values.eml", [sign_fields(plain, inside)], plain)

# Domain names in other letter case in d= and i= than in the key's DNS name.
cased = [(b"v", None), (b"a", None), (b"c", None), (b"d", b"EXAMPLE.org"), (b"i", b"alice@Example.Org"), (b"s", None),
         (b"h", None), (b"bh", None), (b"b", None)]
write("signed-domain-case.eml", [sign_fields(plain, cased, domain=b"EXAMPLE.org")], plain)

# Blanks after the b= value at the end of the signature header: not part of what was signed.
trailing = sign(plain, canonicalize=(b"simple", b"simple"))
trailing = trailing[:-2] + b" \t\r\n"
write("signed-trailing-blanks.eml", [trailing], plain)

# A body whose last line has no line end, and an empty body, in both body forms.
unterminated = plain.rstrip(b"\r\n")
empty = plain[:plain.index(b"\r\n\r\n") + 4]
for body in (b"simple", b"relaxed"):
    write("signed-unterminated-%s.eml" % body.decode(), [sign(unterminated, canonicalize=(b"relaxed", body))],
          unterminated)
    write("signed-empty-body-%s.eml" % body.decode(), [sign(empty, canonicalize=(b"relaxed", body))], empty)

# Blanks around "=" in the tags (RFC 6376 section 3.2), in both header forms.
for header in (b"simple", b"relaxed"):
    tags = [(b"v", None), (b"a", None), (b"c", None), (b"d", None), (b"s", None), (b"h", None), (b"bh", None),
            (b"b", None)]
    write("signed-blanks-around-equals-%s.eml" % header.decode(),
          [sign_fields(plain, tags, canonicalize=(header, b"relaxed"), blanks=True)], plain)

# Ed25519 signatures (RFC 8463), alone and beside an RSA one, over plain and multipart mail.
for header, body in ((b"relaxed", b"relaxed"), (b"simple", b"simple")):
    write("signed-ed25519-%s-%s.eml" % (header.decode(), body.decode()),
          [sign(plain, selector=b"ed", signature_algorithm=b"ed25519-sha256", canonicalize=(header, body))], plain)
write("signed-ed25519-and-rsa.eml",
      [sign(multipart, selector=b"ed", signature_algorithm=b"ed25519-sha256",
            include_headers=[b"from", b"to", b"subject", b"content-type"]),
       sign(multipart, include_headers=[b"from", b"to", b"subject", b"content-type"])],
      multipart, must_verify=((0, True), (1, True)))

# A carriage return before a line end (what converting line ends twice leaves): text of its line
# to the signer, so these are kept with CRLF line ends as signed.
def write_crlf(name, message, canonicalize, **kwargs):
    if ONLY and name not in ONLY:
        return
    data = sign(message, canonicalize=canonicalize, **kwargs) + message
    assert dkim.DKIM(data, minkey=512).verify(dnsfunc=dns), name
    open(name, "wb").write(data)


cr_body = plain.replace(b"lazy dog.\r\n", b"lazy dog.\r\r\n", 1)
cr_last = plain.rstrip(b"\r\n") + b"\r\r\n"
cr_soft = plain.replace(b"Content-Transfer-Encoding: 8bit", b"Content-Transfer-Encoding: quoted-printable", 1)
cr_soft = cr_soft.replace(b"quick brown", b"quick=\r\r\n brown", 1)
cr_subject = plain.replace(b"second   half\r\n", b"second   half\r\r\n", 1)
for header, body in ((b"simple", b"simple"), (b"relaxed", b"relaxed")):
    stem = "signed-cr-%s-%s" % (header.decode(), body.decode())
    write_crlf(stem + "-body.eml", cr_body, (header, body))
    write_crlf(stem + "-last-line.eml", cr_last, (header, body))
    write_crlf(stem + "-soft-break.eml", cr_soft, (header, body))
write_crlf("signed-cr-simple-simple-subject.eml", cr_subject, (b"simple", b"simple"))
write_crlf("signed-cr-relaxed-relaxed-subject.eml", cr_subject, (b"relaxed", b"relaxed"))
# A CR before the fold of a signed field, and one inside its line: relaxed unfolds the CRLF and
# compresses blanks only, so the CR stays in the value.
cr_fold = plain.replace(b"report,\r\n\tsecond", b"report,\r\r\n\tsecond", 1)
cr_inner = plain.replace(b"Quarterly  report", b"Quarterly\rreport", 1)
for header, body in ((b"simple", b"simple"), (b"relaxed", b"relaxed")):
    write_crlf("signed-cr-%s-%s-folded-subject.eml" % (header.decode(), body.decode()), cr_fold, (header, body))
write_crlf("signed-cr-relaxed-relaxed-inner-subject.eml", cr_inner, (b"relaxed", b"relaxed"))

# The selector in other letter case than the key was stored under: a DNS label, compared without
# case.
write("signed-selector-case.eml", [sign_fields(plain, [(b"v", None), (b"a", None), (b"c", None), (b"d", None),
                                                       (b"s", b"S2048"), (b"h", None), (b"bh", None), (b"b", None)])],
      plain)
