#!/usr/bin/python3
# Writes the benchmark corpus: COUNT messages of everyday sizes, signed by python3-dkim with the
# test-only key rsa2048.pem (selector s2048, domain example.org). Each message is written as its
# length in decimal, a line feed and the message bytes.
# Usage: makecorpus.py COUNT OUTPUT [MEAN]   MEAN: "small" (about 5 KB, the default) or "large"
# (about 34 KB on average, as a folder with newsletters and quoted threads)
import os
import random
import sys

import dkim

here = os.path.dirname(os.path.abspath(__file__))
key = open(os.path.join(here, "rsa2048.pem"), "rb").read()
count, output = int(sys.argv[1]), sys.argv[2]
large = len(sys.argv) > 3 and sys.argv[3] == "large"
rng = random.Random(6376)
words = ("the quick brown fox jumps over lazy dog meeting agenda report invoice attached please "
         "find below regards thanks tomorrow project release notes schedule budget").split()
canons = [(b"relaxed", b"relaxed")] * 6 + [(b"relaxed", b"simple")] * 3 + [(b"simple", b"simple")]

with open(output + ".tmp", "wb") as out:
    for n in range(count):
        # Log-normal sizes: median about 3.6 KB (mean 5 KB), or median about 28 KB (mean 34 KB).
        size = int(rng.lognormvariate(10.25 if large else 8.2, 0.6))
        lines = []
        length = 0
        while length < size:
            line = " ".join(rng.choice(words) for _ in range(rng.randint(4, 14)))
            lines.append(line.encode())
            length += len(line) + 2
        body = b"\r\n".join(lines) + b"\r\n"
        head = (b"Received: from mail.example.org (mail.example.org [192.0.2.1])\r\n\tby mx.example.net; Tue, 29 Dec 2026 10:00:00 +0000\r\n"
                b"From: Sender %d <sender%d@example.org>\r\nTo: bob@example.net\r\nSubject: Message number %d about the %s\r\n"
                b"Date: Tue, 29 Dec 2026 09:59:58 +0000\r\nMessage-ID: <bench-%d@example.org>\r\nMIME-Version: 1.0\r\n"
                b"Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: 8bit\r\n"
                % (n, n, n, rng.choice(words).encode(), n))
        message = head + b"\r\n" + body
        signature = dkim.sign(message, b"s2048", b"example.org", key, canonicalize=rng.choice(canons),
                              include_headers=[b"from", b"to", b"subject", b"date", b"message-id", b"mime-version", b"content-type"])
        data = (signature + message).replace(b"\r\n", b"\n")
        out.write(b"%d\n" % len(data) + data)
os.replace(output + ".tmp", output)
