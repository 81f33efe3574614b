#!/usr/bin/env python3
"""Independent reader and writer of stored message-list option sets (aggregations).

    optionset.py decode HEX        prints the set as JSON
    optionset.py encode JSON       prints the hex form of the set described by JSON

The JSON keys: id, name, description, readOnly, version, payloadVersion, fields (the ten payload
integers after the payload version), end. Missing keys take the values of a valid set.
"""
import json
import struct
import sys


def qstring(data):
    if data is None:
        return struct.pack(">I", 0xFFFFFFFF)
    raw = data.encode("utf-16-be")
    return struct.pack(">I", len(raw)) + raw


def read_qstring(buf, pos):
    (n,) = struct.unpack_from(">I", buf, pos)
    pos += 4
    if n == 0xFFFFFFFF:
        return None, pos
    return buf[pos:pos + n].decode("utf-16-be"), pos + n


def encode(spec):
    version = spec.get("version", 0x1002)
    out = struct.pack(">ii", spec.get("magic", 0xCAFE), version)
    out += qstring(spec.get("id", "1-1")) + qstring(spec.get("name", "Set"))
    out += qstring(spec.get("description", ""))
    if version == 0x1002:
        out += struct.pack(">b", 1 if spec.get("readOnly", False) else 0)
    out += struct.pack(">i", spec.get("payloadVersion", 0x1009))
    for v in spec.get("fields", [0] * 10):
        out += struct.pack(">i", v)
    out += struct.pack(">i", spec.get("end", 0xBABE))
    return out.hex()


def decode(text):
    buf = bytes.fromhex("".join(c for c in text if c in "0123456789abcdefABCDEF"))
    magic, version = struct.unpack_from(">ii", buf, 0)
    pos = 8
    result = {"magic": magic, "version": version}
    for key in ("id", "name", "description"):
        result[key], pos = read_qstring(buf, pos)
    if version == 0x1002:
        result["readOnly"] = buf[pos] != 0
        pos += 1
    values = struct.unpack_from(">11i", buf, pos)
    pos += 44
    result["payloadVersion"] = values[0]
    result["fields"] = list(values[1:])
    (result["end"],) = struct.unpack_from(">i", buf, pos)
    result["trailing"] = len(buf) - pos - 4
    return result


if __name__ == "__main__":
    if sys.argv[1] == "encode":
        print(encode(json.loads(sys.argv[2])))
    else:
        print(json.dumps(decode(sys.argv[2]), sort_keys=True))
