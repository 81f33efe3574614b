#!/usr/bin/python3
"""Runs the example host as a new user meets it, each run under a private HOME and temporary
folder: command lines it must refuse (with the usage, naming what was typed), windows asked for
where there is no display, input that is no message, empty folders, and what the temporary store
leaves behind: no file in HOME, nothing in the temporary folder after the run, after Ctrl-C or
SIGTERM too (the folder window on a throw-away X display where Xvfb is installed), and a second
mbox that opens where a fresh run of it opens.

It also checks what the runs leave in HOME, listed before and after (only what the user had),
outputs that are the input refused before anything is read or written, outputs and picture
formats checked before the work starts, windows asked for where the display cannot be opened
(offscreen, a stale DISPLAY), a Maildir whose mail is only in sub-folders, and that a successful
run prints only what was asked for unless the user's QT_LOGGING_RULES ask for more.

Usage: checkhostruns.py HOST DATA_DIR WORKDIR SMTP_SERVER"""

import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import time

HOST = DATA = WORK = SMTP_SERVER = None


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def fresh(name):
    """A private HOME, temporary folder and runtime folder; the environment that uses them."""
    root = os.path.join(WORK, name)
    shutil.rmtree(root, ignore_errors=True)
    for sub in ("home", "tmp"):
        os.makedirs(os.path.join(root, sub))
    os.makedirs(os.path.join(root, "run"), mode=0o700)
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("XDG_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=os.path.join(root, "home"), TMPDIR=os.path.join(root, "tmp"),
               XDG_RUNTIME_DIR=os.path.join(root, "run"))
    return root, env


def files_below(folder):
    found = []
    for top, dirs, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(top, f), folder) for f in files]
        found += [os.path.relpath(os.path.join(top, d), folder) + "/" for d in dirs]
    return sorted(found)


def run(arguments, env, timeout=150):
    started = time.monotonic()
    done = subprocess.run([HOST] + arguments, env=env, capture_output=True, timeout=timeout)
    return (done.returncode, done.stdout.decode(errors="replace"),
            done.stderr.decode(errors="replace"), time.monotonic() - started)


def check_refused():
    _, env = fresh("refused")
    env["QT_QPA_PLATFORM"] = "offscreen"
    mbox = os.path.join(DATA, "sample.mbox")
    message = os.path.join(DATA, "sample.eml")
    draft = os.path.join(DATA, "draft.eml")
    cases = [
        (["--mbox", mbox, "--frob"], "Unknown option '--frob'."),
        (["--send", draft, "--smtp", "smtp://127.0.0.1:1", "--verbose"], "Unknown option '--verbose'."),
        (["--reply", message], "--reply %s needs the file to write the reply to" % message),
        (["--mbox", mbox, "--maildir", WORK], "--mbox and --maildir cannot be used together."),
        (["--html", "page.html", "--screenshot", "s.png", message],
         "--html and --screenshot cannot be used together"),
        ([message, message + ".2"], "'%s.2' is one too many" % message),
        (["--send", draft], "--send %s needs --smtp URL" % draft),
    ]
    for arguments, expected in cases:
        code, out, err, _ = run(arguments, env)
        if code != 2 or expected not in err or "Usage:" not in err:
            fail("%r gave status %d without %r and the usage:\n%s%s" % (arguments, code, expected, out, err))
        if "Imported" in out or "Message file" in out:
            fail("%r was refused only after it started:\n%s" % (arguments, out))
    # The help beside a mode is the help, and the mode does not start.
    code, out, err, _ = run(["--mbox", mbox, "--help"], env)
    if code != 0 or not out.startswith("Usage:") or "Imported" in out:
        fail("--mbox --help gave status %d:\n%s%s" % (code, out, err))
    # A URL that is no SMTP URL is named, with the reason, and without its login.
    for url, reason in (("smtp://alice:s3cret@127.0.0.1:99999", "port"),
                        ("http://127.0.0.1:25", "the scheme is not smtp or smtps"),
                        ("smtp://", "")):
        code, out, err, _ = run(["--send", draft, "--smtp", url], env)
        shown = url.replace("alice:s3cret@", "…@")
        if code != 2 or shown not in err or reason not in err.split(shown, 1)[-1] or "s3cret" in err:
            fail("--smtp %s gave status %d: %s%s" % (url, code, out, err))
    # Folder sources of the wrong kind say so in the option's words.
    code, out, err, _ = run(["--maildir", os.path.join(WORK, "none")], env)
    if code != 2 or "--maildir %s: no such folder." % os.path.join(WORK, "none") not in err or "mbox" in err:
        fail("--maildir on nothing gave status %d: %s" % (code, err))
    code, out, err, _ = run(["--mbox", WORK], env)
    if code != 2 or "--mbox %s: that is a folder, not an mbox file" % WORK not in err:
        fail("--mbox on a folder gave status %d: %s" % (code, err))


def check_no_display():
    _, env = fresh("no-display")
    env.pop("QT_QPA_PLATFORM", None)
    for arguments in (["--view", os.path.join(DATA, "sample.eml")],
                      ["--mbox", os.path.join(DATA, "sample.mbox")]):
        code, out, err, took = run(arguments, env, timeout=60)
        if code != 1 or "needs a display" not in err or arguments[0] not in err:
            fail("%r without a display gave status %d:\n%s%s" % (arguments, code, out, err))
        if "Imported" in out:
            fail("%r started its work before saying it cannot show it:\n%s" % (arguments, out))


def check_not_a_message():
    root, env = fresh("binary")
    picture = os.path.join(root, "s.png")
    done = subprocess.run([HOST, "--screenshot", picture, "/bin/ls"], env=env, capture_output=True,
                          timeout=150)
    if done.returncode != 1 or b"is not a mail message" not in done.stderr:
        fail("a binary as message gave status %d: %r" % (done.returncode, done.stderr[-500:]))
    if b"Page text" in done.stdout or b"\0" in done.stdout + done.stderr or b"ELF" in done.stdout:
        fail("the binary reached the terminal: %r" % done.stdout[:200])
    if os.path.exists(picture):
        fail("a picture was saved of a binary")


def check_unwritable_picture():
    # A folder where no file can be made: the picture's error gives the reason, as --html does.
    _, env = fresh("unwritable")
    target = "/proc/zuvo-example-host.png"
    code, out, err, _ = run(["--screenshot", target, os.path.join(DATA, "sample.eml")], env)
    reason = err.split("Cannot write %s: " % target, 1)[-1].strip() if "Cannot write" in err else ""
    if code != 1 or not reason:
        fail("a picture that cannot be written gave status %d: %s" % (code, err))


def check_empty_folders():
    root, env = fresh("empty")
    mbox = os.path.join(root, "empty.mbox")
    open(mbox, "wb").close()
    maildir = os.path.join(root, "Empty")
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    for option, source in (("--mbox", mbox), ("--maildir", maildir)):
        picture = os.path.join(root, "shot.png")
        code, out, err, took = run([option, source, "--screenshot", picture], env, timeout=80)
        if code != 1 or "%s holds no messages." % source not in err or os.path.exists(picture):
            fail("%s on an empty folder gave status %d:\n%s%s" % (option, code, out, err))
        if "in time" in err:
            fail("%s on an empty folder waited for a message:\n%s" % (option, err))


def shown_message(out):
    for line in out.splitlines():
        if line.startswith("Message shown: "):
            return line[len("Message shown: "):]
    return None


def check_private_home():
    root, env = fresh("home")
    env["QT_QPA_PLATFORM"] = "offscreen"
    mbox = os.path.join(DATA, "sample.mbox")
    # A second mbox whose messages come under the same store ids as different messages: the
    # sample without its first message.
    with open(mbox, "rb") as f:
        whole = f.read()
    second = os.path.join(root, "second.mbox")
    with open(second, "wb") as f:
        f.write(whole[whole.index(b"\nFrom ") + 1:])
    alone_root, alone_env = fresh("home-alone")
    alone_env["QT_QPA_PLATFORM"] = "offscreen"
    code, out, err, _ = run(["--mbox", second, "--screenshot", os.path.join(alone_root, "s.png")], alone_env)
    alone = shown_message(out)
    if code != 0 or alone is None:
        fail("the second mbox alone gave status %d:\n%s%s" % (code, out, err))

    code, out, err, _ = run(["--mbox", mbox, "--screenshot", os.path.join(root, "first.png")], env)
    if code != 0 or shown_message(out) is None:
        fail("the folder mode gave status %d:\n%s%s" % (code, out, err))
    code, out, err, _ = run(["--mbox", second, "--screenshot", os.path.join(root, "second.png")], env)
    if code != 0 or shown_message(out) != alone:
        fail("after the sample, the second mbox opened at %r, alone at %r:\n%s%s"
             % (shown_message(out), alone, out, err))
    # A send that fails still writes no settings of the user's.
    code, out, err, _ = run(["--send", os.path.join(DATA, "draft.eml"), "--smtp", "smtp://127.0.0.1:1"], env)
    if code != 1:
        fail("a send to a closed port gave status %d:\n%s%s" % (code, out, err))
    failures = [line for line in err.splitlines() if "127.0.0.1:1" in line]
    if len(failures) != 1:
        fail("the send failure was not printed once:\n%s" % err)
    written = files_below(env["HOME"])
    if written:
        fail("the runs wrote into HOME: %r" % written)
    left = files_below(env["TMPDIR"])
    if left:
        fail("the runs left in the temporary folder: %r" % left)


def start_display():
    """A throw-away X server on a display of its own; its name and process, or None, None when Xvfb
    is missing (a failure under CI=true)."""
    if not shutil.which("Xvfb"):
        if os.environ.get("CI", "").lower() in ("true", "1"):
            fail("CI=true, and Xvfb (package xvfb) is not installed")
        return None, None
    # Other programs of the machine take the low numbers; a number in use makes the server quit.
    first = 300 + os.getpid() % 500
    for number in range(first, first + 40):
        socket_path = "/tmp/.X11-unix/X%d" % number
        if os.path.exists(socket_path) or os.path.exists("/tmp/.X%d-lock" % number):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-nolisten", "tcp",
                                   "-screen", "0", "1400x900x24"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while server.poll() is None and time.monotonic() < deadline:
            probe = socket.socket(socket.AF_UNIX)
            try:
                probe.connect(socket_path)
                return ":%d" % number, server
            except OSError:
                time.sleep(0.1)
            finally:
                probe.close()
        stop_display(server)
    fail("no Xvfb display could be started")


def stop_display(server):
    # Asked to end, the server removes its lock and socket for the next one.
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def check_signals():
    display, server = start_display()
    try:
        # The window of the folder mode stays open until it is stopped: on a display where there
        # is one (the host must not force offscreen), else drawn offscreen.
        for sig, on_display in ((signal.SIGTERM, True), (signal.SIGINT, False)):
            check_signal(sig, display if on_display else None)
    finally:
        if server:
            stop_display(server)


def check_signal(sig, display):
    """The folder mode's window until the signal: the host ends by it and removes the store."""
    root, env = fresh("signal")
    if display:
        env.pop("QT_QPA_PLATFORM", None)
        env["DISPLAY"] = display
        # Qt's X11 platform and its D-Bus client keep allocations of libdbus for the process,
        # which a sanitizer build reports as leaks at exit; the offscreen run below keeps the
        # leak check for the host's own code on this road.
        if "detect_leaks=1" in env.get("ASAN_OPTIONS", ""):
            env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"].replace("detect_leaks=1", "detect_leaks=0")
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    errors = open(os.path.join(root, "stderr.txt"), "wb")
    host = subprocess.Popen([HOST, "--mbox", os.path.join(DATA, "sample.mbox")], env=env,
                            stdout=subprocess.PIPE, stderr=errors)
    seen = b""
    deadline = time.monotonic() + 120
    try:
        while b"Message shown: " not in seen:
            if time.monotonic() > deadline or host.poll() is not None:
                with open(errors.name, "rb") as f:
                    told = f.read().decode(errors="replace")
                fail("the window showed no message (status %s): %r\n%s" % (host.poll(), seen, told))
            ready, _, _ = select.select([host.stdout], [], [], 1)
            if ready:
                seen += os.read(host.stdout.fileno(), 4096)
        if not files_below(env["TMPDIR"]):
            fail("no temporary store while the window is open")
        host.send_signal(sig)
        code = host.wait(timeout=60)
    finally:
        if host.poll() is None:
            host.kill()
    if code != 128 + sig:
        fail("after signal %d the host ended with %d" % (sig, code))
    if not display:
        # Drawn offscreen because the user asked for it: said at the start, not left unsaid.
        with open(errors.name, "rb") as f:
            told = f.read().decode(errors="replace")
        if "The window runs unseen until Ctrl-C" not in told.split("\n", 1)[0]:
            fail("the offscreen window was not told of first:\n%s" % told)
    left = files_below(env["TMPDIR"])
    if left:
        fail("signal %d left the store behind: %r" % (sig, left))


def listing(folder):
    """Every file and folder below folder, with the bytes of each file."""
    found = {}
    for name in files_below(folder):
        path = os.path.join(folder, name)
        found[name] = None if name.endswith("/") else open(path, "rb").read()
    return found


def users_home(root):
    """A HOME with the user's own settings in it (which the runs may read, not change)."""
    home = os.path.join(root, "home")
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "mailviewerrc"), "w") as f:
        f.write("[Reader]\nheaderStyle=fancy\n")
    os.makedirs(os.path.join(home, "Mail"))
    return home


def check_output_is_input():
    """An output that is the file read, by any path or link: refused with 2, the file intact."""
    root, env = fresh("same-file")
    env["QT_QPA_PLATFORM"] = "offscreen"
    with open(os.path.join(DATA, "sample.eml"), "rb") as f:
        original = f.read()
    message = os.path.join(root, "in.eml")
    link = os.path.join(root, "link.eml")
    hard = os.path.join(root, "hard.eml")
    mbox = os.path.join(root, "m.mbox")
    shutil.copy(os.path.join(DATA, "sample.mbox"), mbox)
    with open(mbox, "rb") as f:
        mbox_bytes = f.read()
    cases = [
        (["--reply", message, message], message),
        (["--html", message, message], message),
        (["--reply", message, os.path.join(root, ".", "in.eml")], message),
        (["--html", link, message], message),
        (["--reply", message, hard], message),
        (["--screenshot", message, message], message),
        (["--mbox", mbox, "--screenshot", mbox], mbox),
    ]
    for arguments, kept in cases:
        for path in (message, link, hard):
            if os.path.lexists(path):
                os.remove(path)
        with open(message, "wb") as f:
            f.write(original)
        os.symlink(message, link)
        os.link(message, hard)
        code, out, err, took = run(arguments, env)
        if code != 2 or "that is the file" not in err or out:
            fail("%r gave status %d:\n%s%s" % (arguments, code, out, err))
        with open(message, "rb") as f:
            if f.read() != original:
                fail("%r changed the message it reads" % arguments)
        with open(mbox, "rb") as f:
            if f.read() != mbox_bytes:
                fail("%r changed the mbox it reads" % arguments)


def check_checked_first():
    """Outputs and picture formats are refused before any work: no part tree, no import."""
    root, env = fresh("checked-first")
    env["QT_QPA_PLATFORM"] = "offscreen"
    message = os.path.join(DATA, "sample.eml")
    mbox = os.path.join(DATA, "sample.mbox")
    cases = [
        (["--html", root, message], "--html %s: that is a folder" % root),
        (["--html", os.path.join(root, "none", "p.html"), message], "does not exist"),
        (["--screenshot", os.path.join(root, "s.xyz"), message], "the picture format \"xyz\" is not known"),
        (["--mbox", mbox, "--screenshot", os.path.join(root, "s.xyz")], "the picture format"),
        (["--reply", message, root], "--reply %s %s: that is a folder" % (message, root)),
    ]
    for arguments, expected in cases:
        code, out, err, took = run(arguments, env)
        if code != 2 or expected not in err or out:
            fail("%r gave status %d without %r:\n%s%s" % (arguments, code, expected, out, err))
    if files_below(root) != sorted(["home/", "tmp/", "run/"]):
        fail("refused runs left files: %r" % files_below(root))


def check_display_roads():
    """--view where no window can be seen says so at once and ends with 1, never Qt's abort."""
    root, env = fresh("display-roads")
    message = os.path.join(DATA, "sample.eml")
    # A display number no server has: a DISPLAY left over from a session that ended.
    stale = next(":%d" % n for n in range(900, 999)
                 if not os.path.exists("/tmp/.X11-unix/X%d" % n))
    roads = [
        ({"QT_QPA_PLATFORM": "offscreen"}, ["--view", message], "QT_QPA_PLATFORM is \"offscreen\""),
        ({"DISPLAY": stale}, ["--view", message], "the X display \"%s\" (DISPLAY) cannot be opened" % stale),
        ({"DISPLAY": stale, "QT_QPA_PLATFORM": "xcb"}, ["--view", message], "cannot be opened"),
        ({"WAYLAND_DISPLAY": "wayland-zuvo-none"}, ["--view", message], "no Wayland compositor"),
        ({"DISPLAY": stale}, ["--mbox", os.path.join(DATA, "sample.mbox")], "cannot be opened"),
    ]
    for extra, arguments, expected in roads:
        road_env = dict(env)
        road_env.pop("QT_QPA_PLATFORM", None)
        road_env.update(extra)
        code, out, err, took = run(arguments, road_env, timeout=60)
        if code != 1 or "needs a display it can open" not in err or expected not in err or out:
            fail("%r with %r gave status %d:\n%s%s" % (arguments, extra, code, out, err))
        if took > 10:
            fail("%r with %r took %.1f s to say it needs a display" % (arguments, extra, took))


def maildir(path, messages):
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(path, sub), exist_ok=True)
    for number, text in enumerate(messages):
        with open(os.path.join(path, "cur", "%d.host:2,S" % number), "wb") as f:
            f.write(text)


def sample_messages():
    with open(os.path.join(DATA, "sample.mbox"), "rb") as f:
        whole = f.read()
    parts = whole.split(b"\nFrom ")
    messages = [parts[0]] + [b"From " + p for p in parts[1:]]
    return [m.split(b"\n", 1)[1] for m in messages]


def subject_of(message):
    for line in message.split(b"\n"):
        if line.lower().startswith(b"subject:"):
            return line.split(b":", 1)[1].strip().decode()
    return None


def check_maildir_subfolders():
    """A Maildir whose mail is only in sub-folders shows the first folder holding mail, soon."""
    root, env = fresh("subfolders")
    env["QT_QPA_PLATFORM"] = "offscreen"
    messages = sample_messages()
    plain = os.path.join(root, "Mail")
    # ~/Mail/inbox and ~/Mail/sent: folders of their own below one that is no Maildir.
    maildir(os.path.join(plain, "inbox"), messages[:3])
    maildir(os.path.join(plain, "sent"), messages[3:5])
    # Maildir++: an empty inbox with its mail in .Sent beside it.
    plus = os.path.join(root, "Maildir")
    maildir(plus, [])
    maildir(os.path.join(plus, ".Sent"), messages[5:7])
    for source, shown_from, folders in ((plain, messages[:3], ("inbox (3)", "sent (2)")),
                                        (plus, messages[5:7], ("Sent (2)",))):
        picture = os.path.join(root, "shot.png")
        code, out, err, took = run(["--maildir", source, "--screenshot", picture], env, timeout=80)
        if code != 0 or not os.path.exists(picture) or "in time" in err:
            fail("--maildir %s gave status %d after %.0f s:\n%s%s" % (source, code, took, out, err))
        if shown_message(out) not in [subject_of(m) for m in shown_from]:
            fail("--maildir %s showed %r:\n%s" % (source, shown_message(out), out))
        for folder in folders:
            if folder not in out:
                fail("--maildir %s did not list %r:\n%s" % (source, folder, out))
        os.remove(picture)


def check_home_untouched():
    """Every mode, HOME listed before and after: what the user had, unchanged, and nothing new;
    nothing left in the temporary folder."""
    root, env = fresh("home-listed")
    env["QT_QPA_PLATFORM"] = "offscreen"
    home = users_home(root)
    before = listing(home)
    message = os.path.join(DATA, "sample.eml")
    runs = [
        [message],
        ["--html", os.path.join(root, "page.html"), message],
        ["--screenshot", os.path.join(root, "page.png"), message],
        ["--reply", message, os.path.join(root, "reply.eml")],
        ["--mbox", os.path.join(DATA, "sample.mbox"), "--screenshot", os.path.join(root, "f.png")],
    ]
    for arguments in runs:
        code, out, err, _ = run(arguments, env)
        if code != 0:
            fail("%r gave status %d:\n%s%s" % (arguments, code, out, err))
        after = listing(home)
        if after != before:
            changed = sorted(set(after.items()) ^ set(before.items()), key=lambda item: item[0])
            fail("%r changed HOME: %r" % (arguments, [name for name, _ in changed]))
        left = files_below(env["TMPDIR"])
        if left:
            fail("%r left in the temporary folder: %r" % (arguments, left))


def told(err):
    """What the run printed on stderr, without the lines of a sanitizer's runtime (a sanitized
    build's own, not the program's)."""
    return "\n".join(line for line in err.splitlines()
                     if line.strip() and not re.match(r"==\d+==", line))


def check_quiet():
    """A run that does what was asked prints only that; the user's QT_LOGGING_RULES still rule."""
    root, env = fresh("quiet")
    env["QT_QPA_PLATFORM"] = "offscreen"
    env.pop("QT_LOGGING_RULES", None)
    message = os.path.join(DATA, "sample.eml")
    runs = [
        [message],
        ["--html", os.path.join(root, "page.html"), message],
        ["--screenshot", os.path.join(root, "page.png"), message],
        ["--mbox", os.path.join(DATA, "sample.mbox"), "--screenshot", os.path.join(root, "f.png")],
        ["--reply", message, os.path.join(root, "reply.eml")],
    ]
    for arguments in runs:
        code, out, err, _ = run(arguments, env)
        if code != 0 or told(err):
            fail("%r gave status %d and printed on stderr:\n%s" % (arguments, code, err))
    # A send the server takes.
    mail = os.path.join(root, "mail")
    os.makedirs(mail)
    server = subprocess.Popen(["/usr/bin/python3", SMTP_SERVER, "--dir", mail],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        line = server.stdout.readline().decode()
        if not line.startswith("PORT "):
            fail("the SMTP server did not come up")
        url = "smtp://127.0.0.1:%d" % int(line.split()[1])
        code, out, err, _ = run(["--send", os.path.join(DATA, "draft.eml"), "--smtp", url], env)
        if code != 0 or told(err) or not os.path.exists(os.path.join(mail, "1.json")):
            fail("a send that was taken gave status %d and printed on stderr:\n%s" % (code, err))
    finally:
        server.stdin.close()
        server.wait(timeout=10)
    # The user's own rules decide over the host's.
    env["QT_LOGGING_RULES"] = "qt.webenginecontext.info=true"
    code, out, err, _ = run(["--screenshot", os.path.join(root, "page.png"), message], env)
    if code != 0 or "qt.webenginecontext" not in err:
        fail("the user's QT_LOGGING_RULES were not followed (status %d):\n%s" % (code, err))


def main():
    global HOST, DATA, WORK, SMTP_SERVER
    HOST, DATA, WORK, SMTP_SERVER = sys.argv[1:5]
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    check_refused()
    check_output_is_input()
    check_checked_first()
    check_no_display()
    check_display_roads()
    check_not_a_message()
    check_unwritable_picture()
    check_empty_folders()
    check_maildir_subfolders()
    check_private_home()
    check_home_untouched()
    check_quiet()
    check_signals()
    print("refused, same file, checked first, no display, display roads, no message, empty "
          "folders, sub-folders, private HOME, HOME listed, quiet, signals: as expected")


if __name__ == "__main__":
    main()
