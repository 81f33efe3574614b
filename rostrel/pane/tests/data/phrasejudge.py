#!/usr/bin/env python3
"""Reads an mbox with Python's mailbox and email, and prints the subjects of the messages that a
search line of field phrases and field words matches, one a line.

    phrasejudge.py MBOX FIELD:"PHRASE"|FIELD:WORD ...

FIELD is subject or body. A phrase matches where its words stand next to each other in that
field, whatever lies between them that is not a letter or a digit; a word matches a whole word.
"""
import mailbox
import re
import sys


def main():
    criteria = []
    for arg in sys.argv[2:]:
        field, _, text = arg.partition(":")
        words = re.findall(r"\w+", text)
        criteria.append((field, re.compile(r"\b" + r"\W+".join(map(re.escape, words)) + r"\b",
                                           re.IGNORECASE)))
    for message in mailbox.mbox(sys.argv[1], create=False):
        fields = {"subject": str(message["Subject"]), "body": message.get_payload(decode=True)
                  .decode("utf-8")}
        if all(pattern.search(fields[field]) for field, pattern in criteria):
            print(fields["subject"])


if __name__ == "__main__":
    main()
