# The reply to a message below 5,000 trace fields (what relays prepend): its head is read past
# the MIME layer's limit on fields as Python's email reads it, so the reply answers its sender,
# carries its subject and thread, and quotes its text, not the raw MIME of its parts.
#
#     checkreplytrace.py HOST WORK_DIR
import email
import email.policy
import os
import subprocess
import sys

host, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
trace = "".join("Received: from relay%d.example.net by mx.example.org;\n"
                " Fri, 01 Jan 2027 09:00:00 +0000\n" % i for i in range(5000))
head = ("From: Ann <ann@example.org>\nTo: Bob <bob@example.org>\nSubject: Below the trace\n"
        "Date: Fri, 01 Jan 2027 10:00:00 +0000\nMessage-ID: <trace@example.org>\n"
        "MIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=\"alt\"\n\n")
body = ("--alt\nContent-Type: text/plain; charset=utf-8\n\nThe text under five thousand relays.\n"
        "--alt\nContent-Type: text/html; charset=utf-8\n\n"
        "<p>The text under five thousand relays.</p>\n--alt--\n")
source = os.path.join(work, "trace.eml")
reply = os.path.join(work, "trace-reply.eml")
with open(source, "w") as f:
    f.write(trace + head + body)

# What Python's email reads of the original is what the reply must answer.
with open(source, "rb") as f:
    original = email.message_from_binary_file(f, policy=email.policy.default)
text = original.get_body(preferencelist=("plain",)).get_content().strip()
subject = original["Subject"]
sender = original["From"].addresses[0].addr_spec
if len(original.get_all("Received")) != 5000 or not text:
    print("Python's email does not read the fixture as meant")
    sys.exit(1)

run = subprocess.run([host, "--reply", source, reply], capture_output=True, text=True)
if run.returncode != 0:
    print("reply mode failed (%d): %s %s" % (run.returncode, run.stdout, run.stderr[-500:]))
    sys.exit(1)
with open(reply, "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)
problems = []
if msg.defects:
    problems.append("defects: %r" % msg.defects)
if msg["Subject"] != "Re: " + subject:
    problems.append("subject %r" % msg["Subject"])
if sender not in str(msg["To"]):
    problems.append("to %r" % msg["To"])
if msg["In-Reply-To"] != original["Message-ID"]:
    problems.append("in-reply-to %r" % msg["In-Reply-To"])
quote = msg.get_body(preferencelist=("plain",)).get_content()
quoted = [line.lstrip(">").strip() for line in quote.splitlines() if line.startswith(">")]
if text not in quoted:
    problems.append("the text is not quoted: %r" % quote[-500:])
if any("Content-Type" in line or line.startswith("--alt") for line in quoted):
    problems.append("raw MIME is quoted: %r" % quote[-500:])
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("reply ok")
