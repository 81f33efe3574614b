#!/usr/bin/env python3
"""Writes an mbox of threads whose newest message lies deep inside them, with Python's mailbox,
and the judge's answer read back from the file with the same module.

    recentthreads.py MBOX JUDGE

The threads: a reply chain of 1,200 messages stored oldest first, a chain of 300 stored newest
first, a reference cycle of 400 (the first message answers the last), 60 branching threads whose
replies may carry a date before their parent's, and 50 lone messages; all but the first chain
are stored in a shuffled order. Every message has a date of its own (no two alike), between 2019
and 2021. Read messages carry "Status: RO"; fewer than a thousand are unread.

JUDGE receives one line per message, "DATE THREAD NEWEST UNREAD": its date (seconds since the
epoch), the number of its thread (the messages joined by In-Reply-To and References), the date
of the thread's newest message, and 1 when it is unread. Prints how many messages it read back.
"""
import email.message
import email.utils
import mailbox
import random
import sys


def main():
    path, judge_path = sys.argv[1], sys.argv[2]
    rng = random.Random(77)
    used = set()

    def unique(date):
        while date in used:
            date += 1
        used.add(date)
        return date

    threads = []  # each: list of (key, parent key or None, date, read)

    def chain(name, count, start, unread_at, cycle=False):
        msgs = []
        for n in range(count):
            parent = "%s%d" % (name, n - 1) if n else ("%s%d" % (name, count - 1) if cycle else None)
            msgs.append(("%s%d" % (name, n), parent, unique(start + n * 3600), n not in unread_at))
        return msgs

    base = 1546300800  # 2019-01-01
    threads.append(chain("long", 1200, base + 86400 * 20, {1199}))
    threads.append(chain("back", 300, base + 86400 * 400, set()))
    threads.append(chain("ring", 400, base + 86400 * 600, {200}, cycle=True))
    for t in range(60):
        start = base + rng.randrange(0, 86400 * 1000)
        msgs = [("b%d.0" % t, None, unique(start), rng.random() > 0.2)]
        for n in range(1, rng.randrange(1, 26)):
            parent = msgs[rng.randrange(len(msgs))]
            # Replies mostly follow their parent, some carry an earlier date (a skewed clock).
            date = unique(parent[2] + rng.randrange(-7200, 86400 * 40))
            msgs.append(("b%d.%d" % (t, n), parent[0], date, rng.random() > 0.2))
        threads.append(msgs)
    for s in range(50):
        threads.append([("s%d" % s, None, unique(base + rng.randrange(0, 86400 * 1000)), True)])

    subject = {}
    parent_of = {}
    for number, msgs in enumerate(threads):
        for key, parent, _, _ in msgs:
            subject[key] = "Topic %d" % number
            parent_of[key] = parent

    def ancestry(key):
        chain_ = []
        seen = {key}
        up = parent_of[key]
        while up is not None and up not in seen and len(chain_) < 10:
            chain_.insert(0, up)
            seen.add(up)
            up = parent_of[up]
        return chain_

    order = list(threads[0])
    rest = [m for msgs in threads[1:] for m in msgs]
    back = [m for m in rest if m[0].startswith("back")]
    others = [m for m in rest if not m[0].startswith("back")]
    rng.shuffle(others)
    # The second chain newest first, inside the shuffled rest.
    cut = len(others) // 2
    order += others[:cut] + list(reversed(back)) + others[cut:]

    box = mailbox.mbox(path, create=True)
    box.lock()
    for key, parent, date, read in order:
        msg = email.message.Message()
        msg["From"] = "Writer <w%d@example.org>" % (len(key) % 5)
        msg["To"] = "list@example.org"
        msg["Subject"] = ("Re: " if parent else "") + subject[key]
        msg["Date"] = email.utils.formatdate(date)
        msg["Message-ID"] = "<%s@recent.example>" % key
        if parent:
            msg["In-Reply-To"] = "<%s@recent.example>" % parent
            msg["References"] = " ".join("<%s@recent.example>" % a for a in ancestry(key))
        if read:
            msg["Status"] = "RO"
        msg.set_payload("Message %s.\n" % key)
        entry = mailbox.mboxMessage(msg)
        entry.set_from("writer@example.org", True)
        box.add(entry)
    box.flush()
    box.unlock()
    box.close()

    # The judge reads the file back: threads are the messages its links join.
    read_back = list(mailbox.mbox(path, create=False))
    ids = [m["Message-ID"].strip() for m in read_back]
    union = {i: i for i in ids}

    def find(i):
        while union[i] != i:
            union[i] = union[union[i]]
            i = union[i]
        return i

    for m in read_back:
        links = (m.get("In-Reply-To", "") + " " + m.get("References", "")).split()
        for link in links:
            if link in union:
                union[find(link)] = find(m["Message-ID"].strip())
    number = {}
    newest = {}
    dates = {}
    for m, i in zip(read_back, ids):
        dates[i] = int(email.utils.parsedate_to_datetime(m["Date"]).timestamp())
        root = find(i)
        number.setdefault(root, len(number))
        newest[root] = max(newest.get(root, 0), dates[i])
    with open(judge_path, "w", encoding="ascii", newline="\n") as judge:
        for m, i in zip(read_back, ids):
            root = find(i)
            unread = 0 if "R" in m.get("Status", "") else 1
            judge.write("%d %d %d %d\n" % (dates[i], number[root], newest[root], unread))
    print(len(read_back))


if __name__ == "__main__":
    main()
