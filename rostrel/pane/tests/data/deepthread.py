#!/usr/bin/env python3
"""Writes an mbox of one thread nested as deep as it has messages, with Python's mailbox.

    deepthread.py COUNT MBOX chain|cycle

Each message answers the one before it (In-Reply-To and References name it); in a "cycle" the
first answers the last as well, so that no message starts the thread. Prints how many messages
Python's mailbox reads back from the file.
"""
import email.message
import email.utils
import mailbox
import sys


def main():
    count = int(sys.argv[1])
    path = sys.argv[2]
    cycle = sys.argv[3] == "cycle"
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
    box.flush()
    box.unlock()
    box.close()
    print(len(mailbox.mbox(path, create=False)))


if __name__ == "__main__":
    main()
