#!/usr/bin/env python3
"""Independent reader and writer of message-list threading cache files.

    threadingcache.py decode PATH          prints {"version", "grouping", "threading", "leader",
                                           "count", "pairs": {item: parent}, "size"} as JSON
    threadingcache.py encode PATH JSON     writes a file from the same keys; "pairs" is a list of
                                           [item, parent] and "count" defaults to its length
"""
import json
import struct
import sys


def decode(path):
    data = open(path, "rb").read()
    version, grouping, threading, leader, count = struct.unpack_from(">ibbbi", data, 0)
    pairs = {}
    for i in range(count):
        item, parent = struct.unpack_from(">qq", data, 11 + 16 * i)
        pairs[str(item)] = parent
    return {"version": version, "grouping": grouping, "threading": threading, "leader": leader,
            "count": count, "pairs": pairs, "size": len(data)}


def encode(path, spec):
    pairs = spec.get("pairs", [])
    out = struct.pack(">ibbbi", spec.get("version", 1), spec.get("grouping", 0), spec.get("threading", 0),
                      spec.get("leader", 0), spec.get("count", len(pairs)))
    for item, parent in pairs:
        out += struct.pack(">qq", item, parent)
    open(path, "wb").write(out)


if __name__ == "__main__":
    if sys.argv[1] == "encode":
        encode(sys.argv[2], json.loads(sys.argv[3]))
    else:
        print(json.dumps(decode(sys.argv[2]), sort_keys=True))
