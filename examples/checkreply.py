# Reads the reply the example host wrote, as a mail program on the receiving side would, and
# checks what a reply must carry: the answered message's thread, the author as recipient, the
# quoted text and the signature.
import email
import email.policy
import sys

with open(sys.argv[1], "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)

problems = []
if msg.defects:
    problems.append("defects: %r" % msg.defects)
if msg["Subject"] != "Re: The analytical engine":
    problems.append("subject %r" % msg["Subject"])
if "ada@example.org" not in str(msg["To"]):
    problems.append("to %r" % msg["To"])
if "charles@example.net" not in str(msg["From"]):
    problems.append("from %r" % msg["From"])
if msg["In-Reply-To"] != "<sample-1@example.org>":
    problems.append("in-reply-to %r" % msg["In-Reply-To"])
if "<sample-1@example.org>" not in str(msg["References"]):
    problems.append("references %r" % msg["References"])
if any(name.lower().startswith("x-pelorin-") for name in msg.keys()):
    problems.append("private headers leaked")
body = msg.get_body(preferencelist=("plain",))
text = body.get_content() if body else ""
lines = text.splitlines()
if not any(line.startswith(">") and "the engine might act upon other things" in line for line in lines):
    problems.append("no quoted text in %r" % text)
if "-- " not in lines:
    problems.append("no signature separator in %r" % text)
elif not any("Charles Babbage" in line for line in lines[lines.index("-- "):]):
    problems.append("no signature below the separator in %r" % text)
if problems:
    print("\n".join(problems))
    sys.exit(1)
print("reply ok")
