# The reply to HTML originals that a web page reads slowly or not at all: big (past the size a
# page takes in place, ASCII and Japanese), nested thousands deep (lists, tables) and a style
# sheet made to match without end. Each reply is written, read back by Python's email package,
# and quotes the original's text, read by the page or, when the page is not ready in time, by
# our own conversion.
#
#     checkreplyhtml.py HOST WORK_DIR
import email
import email.policy
import os
import subprocess
import sys

host, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)

END = "the last words of the original"


def paragraphs(text, size):
    out, total, i = [], 0, 0
    while total < size:
        p = "<p>%s %d</p>\n" % (text, i)
        out.append(p)
        total += len(p.encode("utf-8"))
        i += 1
    return "".join(out)


def document(body, head=""):
    return "<html><head>%s</head><body>%s<p>%s</p></body></html>" % (head, body, END)


selectors = "".join("%s div:nth-child(%d) { color: red; }\n" % ("div " * 300, i)
                    for i in range(200))
cases = {
    # 3 MB of ASCII and 1 MB of Japanese: past 2 MiB once percent-encoded.
    "big": document(paragraphs("The quick brown fox jumps over the lazy dog.", 3000000)),
    "japanese": document(paragraphs("吾輩は猫である。名前はまだ無い。", 1000000)),
    "nested-lists": document("<ol><li>" * 40000 + "the deepest item" + "</li></ol>" * 40000),
    "nested-tables": document("<table><tr><td>" * 10000 + "the deepest cell"
                              + "</td></tr></table>" * 10000),
    "selector-bomb": document("<div>" * 2000 + "inside the divs" + "</div>" * 2000,
                              "<style>%s</style>" % selectors),
}
inner = {
    "nested-lists": "the deepest item",
    "nested-tables": "the deepest cell",
    "selector-bomb": "inside the divs",
}

problems = []
for name, html in cases.items():
    source = os.path.join(work, name + ".eml")
    reply = os.path.join(work, name + "-reply.eml")
    with open(source, "wb") as f:
        f.write(("From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: %s\n"
                 "Message-ID: <%s@example.org>\nMIME-Version: 1.0\n"
                 "Content-Type: text/html; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n"
                 % (name, name)).encode("ascii") + html.encode("utf-8"))
    if os.path.exists(reply):
        os.remove(reply)
    run = subprocess.run([host, "--reply", source, reply], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append("%s: reply mode failed (%d): %s" % (name, run.returncode, run.stderr[-500:]))
        continue
    with open(reply, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    if msg.defects:
        problems.append("%s: defects %r" % (name, msg.defects))
    if msg["Subject"] != "Re: " + name:
        problems.append("%s: subject %r" % (name, msg["Subject"]))
    body = msg.get_body(preferencelist=("plain",))
    text = body.get_content() if body else ""
    quoted = " ".join(line.lstrip(">").strip() for line in text.splitlines()
                      if line.startswith(">"))
    if END not in quoted:
        problems.append("%s: the end of the original is not quoted: %r" % (name, text[-300:]))
    if name in inner and inner[name] not in quoted:
        problems.append("%s: %r is not quoted: %r" % (name, inner[name], text[-300:]))
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("replies ok")
