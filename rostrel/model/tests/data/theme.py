#!/usr/bin/env python3
"""Independent reader and writer of stored message-list themes (option-set strings).

    theme.py encode JSON   prints the hex form of the theme the JSON describes
    theme.py decode HEX    prints the theme as JSON

A theme: {"id", "name", "description", "readOnly", "version", "mode", "color", "style",
"policy", "iconSize", "columns": [column]}; a column: {"label", "pixmap", "visible", "sor",
"sorting", "groupRows": [row], "messageRows": [row], "runtime": [visible, width]}; a row:
{"left": [item], "right": [item]}; an item: [type, flags, color]; a color: [spec, a, r, g, b]
with 16-bit components ([0, 0, 0, 0, 0] is invalid). "count" in a theme, column or row side
overrides the number written before the list.
"""
import json
import struct
import sys

INVALID = [0, 0, 0, 0, 0]


def qstring(text):
    raw = text.encode("utf-16-be")
    return struct.pack(">I", len(raw)) + raw


def color(c):
    spec, a, r, g, b = c
    return struct.pack(">bHHHHH", spec, a, r, g, b, 0)


def item(i):
    return struct.pack(">ii", i[0], i[1]) + color(i[2] if len(i) > 2 else INVALID)


def side(items, count):
    out = struct.pack(">i", len(items) if count is None else count)
    for i in items:
        out += item(i)
    return out


def row(r):
    return side(r.get("left", []), r.get("leftCount")) + side(r.get("right", []), r.get("rightCount"))


def column(c, version):
    out = qstring(c.get("label", "Subject"))
    if version >= 0x1017:
        out += qstring(c.get("pixmap", ""))
    out += struct.pack(">bbi", int(c.get("visible", True)), int(c.get("sor", False)), c.get("sorting", 0))
    for key in ("groupRows", "messageRows"):
        rows = c.get(key, [])
        out += struct.pack(">i", c.get(key + "Count", len(rows)))
        for r in rows:
            out += row(r)
    if version >= 0x1014:
        visible, width = c.get("runtime", [1, -1.0])
        out += struct.pack(">id", visible, width)
    return out


def encode(t):
    version = t.get("version", 0x1019)
    out = struct.pack(">ii", 0xCAFE, 0x1002) + qstring(t.get("id", "1-1")) + qstring(t.get("name", "Theme"))
    out += qstring(t.get("description", "")) + struct.pack(">b", int(t.get("readOnly", False)))
    out += struct.pack(">ii", version, t.get("mode", 1)) + color(t.get("color", INVALID))
    out += struct.pack(">ii", t.get("style", 7), t.get("policy", 0))
    if version >= 0x1015:
        out += struct.pack(">i", t.get("iconSize", 16))
    columns = t.get("columns", [{}])
    out += struct.pack(">i", t.get("count", len(columns)))
    for c in columns:
        out += column(c, version)
    return (out + struct.pack(">i", 0xBABE)).hex()


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return values if len(values) > 1 else values[0]

    def string(self):
        n = self.take(">I")
        if n == 0xFFFFFFFF:
            return None
        text = self.data[self.pos:self.pos + n].decode("utf-16-be")
        self.pos += n
        return text

    def color(self):
        return list(self.take(">bHHHHH")[:5])

    def side(self):
        return [[self.take(">i"), self.take(">i"), self.color()] for _ in range(self.take(">i"))]


def decode(text):
    rd = Reader(bytes.fromhex(text))
    t = {"magic": rd.take(">i"), "format": rd.take(">i"), "id": rd.string(), "name": rd.string(),
         "description": rd.string(), "readOnly": bool(rd.take(">b"))}
    t["version"], t["mode"] = rd.take(">i"), rd.take(">i")
    t["color"] = rd.color()
    t["style"], t["policy"], t["iconSize"] = rd.take(">i"), rd.take(">i"), rd.take(">i")
    t["columns"] = []
    for _ in range(rd.take(">i")):
        c = {"label": rd.string(), "pixmap": rd.string(), "visible": bool(rd.take(">b")),
             "sor": bool(rd.take(">b")), "sorting": rd.take(">i")}
        for key in ("groupRows", "messageRows"):
            c[key] = [{"left": rd.side(), "right": rd.side()} for _ in range(rd.take(">i"))]
        c["runtime"] = [rd.take(">i"), rd.take(">d")]
        t["columns"].append(c)
    t["end"] = rd.take(">i")
    t["trailing"] = len(rd.data) - rd.pos
    return t


if __name__ == "__main__":
    if sys.argv[1] == "encode":
        print(encode(json.loads(sys.argv[2])))
    else:
        print(json.dumps(decode(sys.argv[2]), sort_keys=True))
