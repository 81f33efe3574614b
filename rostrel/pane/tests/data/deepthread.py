#!/usr/bin/env python3
"""Writes an mbox of one thread nested as deep as it has messages, with Python's mailbox.

    deepthread.py COUNT MBOX chain|cycle [PARENTS]

Each message answers the one before it (In-Reply-To and References name it); in a "cycle" the
first answers the last as well, so that no message starts the thread. Prints how many messages
Python's mailbox reads back from the file. PARENTS, when given, receives a line "ID PARENT" for
each message, as the mbox benchmark of the list reads them ("-" for none: in a cycle the oldest
message, where a list that reads the cycle oldest first breaks it).
"""
import email.message
import email.utils
import mailbox
import sys


def main():
    count = int(sys.argv[1])
    path = sys.argv[2]
    cycle = sys.argv[3] == "cycle"
    parents = open(sys.argv[4], "w", encoding="ascii", newline="\n") if len(sys.argv) > 4 else None
    box = mailbox.mbox(path, create=True)
    box.lock()
    start = 1735689600  # 2025-01-01
    for n in range(count):
        msg = email.message.Message()
        msg["From"] = "Writer %d <w%d@example.org>" % (n % 7, n % 7)
        msg["To"] = "list@example.org"
        msg["Subject"] = "Re: the long thread" if n or cycle else "the long thread"
        msg["Date"] = email.utils.formatdate(start + n * 60)
        msg["Message-ID"] = "<deep%d@example.org>" % n
        parent = n - 1 if n else (count - 1 if cycle else None)
        if parent is not None:
            msg["In-Reply-To"] = "<deep%d@example.org>" % parent
            msg["References"] = "<deep%d@example.org>" % parent
        msg.set_payload("Reply number %d.\n" % n)
        entry = mailbox.mboxMessage(msg)
        entry.set_from("w%d@example.org" % (n % 7), True)
        box.add(entry)
        if parents:
            parents.write("deep%d@example.org %s\n" % (n, "deep%d@example.org" % (n - 1) if n else "-"))
    box.flush()
    box.unlock()
    box.close()
    if parents:
        parents.close()
    print(len(mailbox.mbox(path, create=False)))


if __name__ == "__main__":
    main()
