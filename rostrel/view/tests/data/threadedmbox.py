#!/usr/bin/env python3
"""Writes an mbox of threaded mail and the true parent of every message.

    threadedmbox.py COUNT MBOX PARENTS [SEED]

PARENTS gets one line per message: its Message-ID, a space, and the Message-ID of the message it
answers ("-" for a thread starter). Replies carry their headers the ways mail in the wild does:
In-Reply-To with References, References only, In-Reply-To only, or References cut short (the
parent listed, an ancestor left out). A few answer a message that is not in the mbox; their true
parent is "-" as far as this folder goes, since no client can show it.
"""
import random
import sys
import time

FIRST_NAMES = ["Ada", "Grace", "Alan", "Edsger", "Barbara", "Donald", "Frances", "Ken", "Radia",
               "Dennis", "Margaret", "Niklaus", "Jan", "Lin", "Sophie", "Tim", "Hedy", "John"]
LAST_NAMES = ["Lovelace", "Hopper", "Turing", "Dijkstra", "Liskov", "Knuth", "Allen", "Thompson",
              "Perlman", "Ritchie", "Hamilton", "Wirth", "Kowalski", "Chen", "Wilson", "Lamarr"]
WORDS = ["release", "planning", "parser", "budget", "review", "patch", "meeting", "draft", "build",
         "server", "design", "report", "notes", "schedule", "migration", "index", "search",
         "thread", "cache", "fonts", "quarterly", "figures", "lunch", "offsite", "research"]


def main():
    count = int(sys.argv[1])
    mbox_path = sys.argv[2]
    parents_path = sys.argv[3]
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 50)
    people = ["%s %s" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES)) for _ in range(400)]
    start = 1767225600 - count * 60  # ends 2026-01-01
    messages = []  # (id, subject, chain of ancestors' ids, date)
    open_threads = []
    with open(mbox_path, "w", encoding="ascii", newline="\n") as mbox, \
            open(parents_path, "w", encoding="ascii", newline="\n") as parents:
        for n in range(count):
            date = start + n * 60 + rng.randrange(60)
            mid = "m%d.%d@bench.example" % (n, rng.randrange(1 << 30))
            sender = rng.choice(people)
            address = sender.lower().replace(" ", ".") + "@example.org"
            parent = None
            if open_threads and rng.random() < 0.7:
                # Mostly recent threads, now and then an old one.
                pick = rng.randrange(max(0, len(open_threads) - 200), len(open_threads)) \
                    if rng.random() < 0.9 else rng.randrange(len(open_threads))
                thread = open_threads[pick]
                parent = rng.choice(thread[-8:])
                thread.append(n)
            if parent is None:
                subject = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(2, 6))).capitalize()
                chain = []
                open_threads.append([n])
                if len(open_threads) > 5000:
                    open_threads.pop(0)
            else:
                p = messages[parent]
                subject = "Re: " + (p[1][4:] if p[1].startswith("Re: ") else p[1])
                chain = p[2] + [p[0]]
            headers = ["From: %s <%s>" % (sender, address),
                       "To: %s <%s>" % (rng.choice(people), "list@example.org"),
                       "Subject: " + subject,
                       "Date: " + time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(date)),
                       "Message-ID: <%s>" % mid]
            true_parent = chain[-1] if chain else "-"
            if chain:
                style = rng.random()
                if style < 0.05:
                    # Answers mail that never reached this folder.
                    lost = "lost%d@elsewhere.example" % n
                    headers.append("In-Reply-To: <%s>" % lost)
                    headers.append("References: <%s>" % lost)
                    true_parent = "-"
                    chain = []
                elif style < 0.55:
                    headers.append("In-Reply-To: <%s>" % chain[-1])
                    headers.append("References: " + fold(chain))
                elif style < 0.75:
                    headers.append("References: " + fold(chain))
                elif style < 0.90:
                    headers.append("In-Reply-To: <%s>" % chain[-1])
                else:
                    short = chain[:1] + chain[-1:] if len(chain) > 2 else chain
                    headers.append("References: " + fold(short))
            if rng.random() < 0.1:
                headers.append("Cc: %s <cc%d@example.org>" % (rng.choice(people), n % 97))
            body = []
            for _ in range(rng.randrange(3, 25)):
                body.append(" ".join(rng.choice(WORDS) for _ in range(rng.randrange(4, 14))))
            if rng.random() < 0.01:
                body.append("From the desk of the release manager")
            mbox.write("From %s %s\n" % (address, time.strftime("%a %b %d %H:%M:%S %Y", time.gmtime(date))))
            mbox.write("\n".join(headers) + "\n\n")
            for line in body:
                mbox.write((">" + line if line.startswith("From ") else line) + "\n")
            mbox.write("\n")
            parents.write("%s %s\n" % (mid, true_parent))
            messages.append((mid, subject, chain, date))


def fold(ids):
    out = []
    line = ""
    for i in ids:
        part = "<%s>" % i
        if line and len(line) + len(part) > 70:
            out.append(line)
            line = part
        else:
            line = (line + " " + part) if line else part
    out.append(line)
    return "\n ".join(out)


if __name__ == "__main__":
    main()
