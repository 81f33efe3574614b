#!/usr/bin/python3
# Reads one message from standard input with Python's email package and prints what that parser
# makes of it as JSON: the top-level headers (decoded), every node of the tree depth first with
# its type, parameters, disposition, file name, charset and decoded body, and all defects found.
import base64
import email
import email.policy
import json
import sys


def node_info(part, path):
    info = {
        "path": path,
        "type": part.get_content_type(),
        "params": {k: str(v) for k, v in part["Content-Type"].params.items()} if part["Content-Type"] else {},
        "charset": part.get_content_charset(),
        "disposition": part.get_content_disposition(),
        "filename": part.get_filename(),
        "cte": str(part["Content-Transfer-Encoding"]) if part["Content-Transfer-Encoding"] else None,
        "contentId": str(part["Content-ID"]) if part["Content-ID"] else None,
        "description": str(part["Content-Description"]) if part["Content-Description"] is not None else None,
        "defects": [type(d).__name__ for d in part.defects],
    }
    if not part.is_multipart():
        payload = part.get_payload(decode=True) or b""
        info["body"] = base64.b64encode(payload).decode("ascii")
        if part.get_content_maintype() == "text":
            info["text"] = part.get_content()
    return info


def walk(part, path, out):
    out.append(node_info(part, path))
    if part.is_multipart():
        for i, child in enumerate(part.get_payload()):
            walk(child, path + [i], out)


def main():
    raw = sys.stdin.buffer.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    nodes = []
    walk(msg, [], nodes)
    headers = []
    for name, value in msg.items():
        header = {"name": name, "value": str(value)}
        if hasattr(value, "addresses"):
            header["addresses"] = [[a.display_name, a.addr_spec] for a in value.addresses]
        headers.append(header)
    defects = [d for n in nodes for d in n["defects"]]
    for name, value in msg.items():
        defects.extend(type(d).__name__ for d in getattr(value, "defects", ()))
    json.dump({"headers": headers, "nodes": nodes, "defects": defects}, sys.stdout)


main()
