#!/usr/bin/env python3
"""Writes an mbox whose replies are found by their subject alone, and the parent each must get.

    subjectthreads.py COUNT MBOX PARENTS [SEED]

The folder holds thread starters, replies with In-Reply-To and References, replies that carry
nothing but "Re: " before a subject seen before (mail from clients that drop the threading
headers), messages without threading headers that repeat a subject, and now and then several
messages of one subject with one date. The file is not in date order: some replies stand before
the message they answer, some far after it.

PARENTS gets one line per message, in file order: the line number (from 0) of the message it
goes under, or "-". A reply by subject goes under the most recent message of its subject that is
at least 2 minutes and at most 42 days and 98 seconds older; of equal dates the one that comes
first in the file, as the store numbers the messages in that order.
"""
import random
import sys
import time

WORDS = ["release", "planning", "parser", "budget", "review", "patch", "meeting", "draft", "build",
         "server", "design", "report", "notes", "schedule", "migration", "index", "search"]


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 77)
    start = 1767225600 - count * 1200
    msgs = []  # dict: mid, subject (stripped), prefixed, date, irt (index) or None
    subjects = []
    date = start
    while len(msgs) < count:
        date += rng.randrange(60, 2400)
        kind = rng.random()
        if kind < 0.02 and subjects:
            # Several messages of one subject and one date, then a reply by subject.
            subject = rng.choice(subjects)
            for _ in range(rng.randrange(2, 5)):
                msgs.append(dict(subject=subject, prefixed=False, date=date, irt=None))
            date += rng.randrange(120, 3000)
            msgs.append(dict(subject=subject, prefixed=True, date=date, irt=None))
            continue
        if kind < 0.30 or not subjects:
            subject = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(2, 5))).capitalize()
            subject += " %d" % rng.randrange(400)
            subjects.append(subject)
            msgs.append(dict(subject=subject, prefixed=False, date=date, irt=None))
        elif kind < 0.55:
            parent = rng.randrange(max(0, len(msgs) - 300), len(msgs))
            msgs.append(dict(subject=msgs[parent]["subject"], prefixed=True, date=date,
                             irt=parent))
        elif kind < 0.65:
            msgs.append(dict(subject=rng.choice(subjects), prefixed=False, date=date, irt=None))
        else:
            # Mostly a recent subject, now and then one of weeks ago or older than the window.
            pool = subjects[-60:] if rng.random() < 0.7 else subjects
            msgs.append(dict(subject=rng.choice(pool), prefixed=True, date=date, irt=None))
    msgs = msgs[:count]
    for n, m in enumerate(msgs):
        m["mid"] = "s%d.%d@threads.example" % (n, rng.randrange(1 << 30))

    # File order: a tenth of the replies by subject move before the message they would take,
    # some a few messages, some thousands.
    order = list(range(len(msgs)))
    for n in range(len(msgs)):
        m = msgs[n]
        if m["prefixed"] and m["irt"] is None and rng.random() < 0.1:
            pos = order.index(n)
            order.pop(pos)
            order.insert(max(0, pos - rng.choice([3, 40, 700, 3000])), n)
    place = {n: i for i, n in enumerate(order)}

    by_subject = {}
    for n, m in enumerate(msgs):
        by_subject.setdefault(m["subject"], []).append(n)

    def parent_of(n):
        m = msgs[n]
        if m["irt"] is not None:
            return m["irt"]
        if not m["prefixed"]:
            return None
        best = None
        for c in by_subject[m["subject"]]:
            delta = m["date"] - msgs[c]["date"]
            if c == n or delta < 120 or delta > 3628898:
                continue
            key = (msgs[c]["date"], -place[c])
            if best is None or key > (msgs[best]["date"], -place[best]):
                best = c
        return best

    with open(sys.argv[2], "w", encoding="ascii", newline="\n") as mbox, \
            open(sys.argv[3], "w", encoding="ascii", newline="\n") as parents:
        for n in order:
            m = msgs[n]
            stamp = time.gmtime(m["date"])
            headers = ["From: Sender %d <sender%d@example.org>" % (n % 50, n % 50),
                       "To: list@example.org",
                       "Subject: " + ("Re: " if m["prefixed"] else "") + m["subject"],
                       "Date: " + time.strftime("%a, %d %b %Y %H:%M:%S +0000", stamp),
                       "Message-ID: <%s>" % m["mid"]]
            if m["irt"] is not None:
                p = msgs[m["irt"]]
                headers.append("In-Reply-To: <%s>" % p["mid"])
                headers.append("References: <%s>" % p["mid"])
            mbox.write("From sender@example.org %s\n" % time.strftime("%a %b %d %H:%M:%S %Y", stamp))
            mbox.write("\n".join(headers) + "\n\nMessage %d.\n\n" % n)
            p = parent_of(n)
            parents.write("%s\n" % ("-" if p is None else place[p]))


if __name__ == "__main__":
    main()
