# The reply to a message whose parts are nested past the MIME layer's limit: written as any other,
# read back by Python's email package, its quote holds the text that could be read and says that
# the rest is not quoted.
#
#     checkreplydeep.py HOST WORK_DIR
import email
import email.policy
import os
import subprocess
import sys

host, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
levels = 45
parts = ["From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: Deep\n"
         "Message-ID: <deep@example.org>\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=\"b0\"\n\n"
         "--b0\nContent-Type: text/plain\n\nthe text above the nesting\n"]
for i in range(levels):
    parts.append("--b%d\nContent-Type: multipart/mixed; boundary=\"b%d\"\n\n" % (i, i + 1))
parts.append("--b%d\nContent-Type: text/plain\n\nthe text below the limit\n" % levels)
source = os.path.join(work, "deep.eml")
reply = os.path.join(work, "deep-reply.eml")
with open(source, "w") as f:
    f.write("".join(parts))
# Python's own reading of the fixture: the text below the limit is there to be missed.
with open(source, "rb") as f:
    original = email.message_from_binary_file(f, policy=email.policy.default)
texts = [p.get_content() for p in original.walk() if p.get_content_type() == "text/plain"]
if not any("the text below the limit" in t for t in texts):
    print("the fixture holds no deep text")
    sys.exit(1)

run = subprocess.run([host, "--reply", source, reply], capture_output=True, text=True)
if run.returncode != 0:
    print("reply mode failed (%d): %s %s" % (run.returncode, run.stdout, run.stderr))
    sys.exit(1)
with open(reply, "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)
problems = []
if msg.defects:
    problems.append("defects: %r" % msg.defects)
body = msg.get_body(preferencelist=("plain",))
text = body.get_content() if body else ""
# The quote's lines without their marks, joined again where the reply wrapped them.
quoted = " ".join(line.lstrip(">").strip() for line in text.splitlines() if line.startswith(">"))
if "the text above the nesting" not in quoted:
    problems.append("the readable text is not quoted: %r" % text)
if "nested too deeply to be read" not in quoted or "not quoted" not in quoted:
    problems.append("the quote does not say that parts were left out: %r" % text)
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("reply ok")
