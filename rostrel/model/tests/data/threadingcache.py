#!/usr/bin/env python3
"""Independent reader and writer of message-list threading cache files.

    threadingcache.py decode PATH          prints {"version", "grouping", "threading", "leader",
                                           "count", "pairs": {item: parent}, "keys": {item: [item
                                           key, parent key] as strings}, "size"} as JSON
    threadingcache.py encode PATH JSON     writes a file from the same keys; "pairs" is a list of
                                           [item, parent] or [item, parent, item key, parent key]
                                           and "count" defaults to its length

Version 2 records are four big-endian 64-bit numbers: item id, parent id, the item's message key
and the parent's; version 1 records had the two ids only.
"""
import json
import struct
import sys


def decode(path):
    data = open(path, "rb").read()
    version, grouping, threading, leader, count = struct.unpack_from(">ibbbi", data, 0)
    pairs = {}
    keys = {}
    record = 32 if version == 2 else 16
    for i in range(count):
        if version == 2:
            item, parent, item_key, parent_key = struct.unpack_from(">qqQQ", data, 11 + record * i)
            keys[str(item)] = [str(item_key), str(parent_key)]
        else:
            item, parent = struct.unpack_from(">qq", data, 11 + record * i)
        pairs[str(item)] = parent
    return {"version": version, "grouping": grouping, "threading": threading, "leader": leader,
            "count": count, "pairs": pairs, "keys": keys, "size": len(data)}


def encode(path, spec):
    pairs = spec.get("pairs", [])
    version = spec.get("version", 2)
    out = struct.pack(">ibbbi", version, spec.get("grouping", 0), spec.get("threading", 0),
                      spec.get("leader", 0), spec.get("count", len(pairs)))
    for pair in pairs:
        if version == 1:
            out += struct.pack(">qq", pair[0], pair[1])
        else:
            item, parent, item_key, parent_key = (list(pair) + [0, 0])[:4]
            out += struct.pack(">qqQQ", item, parent, item_key, parent_key)
    open(path, "wb").write(out)


if __name__ == "__main__":
    if sys.argv[1] == "encode":
        encode(sys.argv[2], json.loads(sys.argv[3]))
    else:
        print(json.dumps(decode(sys.argv[2]), sort_keys=True))
