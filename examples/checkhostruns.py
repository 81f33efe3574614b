#!/usr/bin/python3
"""Runs the example host as a new user meets it, each run under a private HOME and temporary
folder: command lines it must refuse (with the usage, naming what was typed), windows asked for
where there is no display, input that is no message, empty folders, and what the temporary store
leaves behind: no file in HOME, nothing in the temporary folder after the run, after Ctrl-C or
SIGTERM too (the folder window on a throw-away X display where Xvfb is installed), and a second
mbox that opens where a fresh run of it opens.

Usage: checkhostruns.py HOST DATA_DIR WORKDIR"""

import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import time

HOST = DATA = WORK = None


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
    # A URL that is no SMTP URL is named, with the reason, and without its password.
    for url, reason in (("smtp://alice:s3cret@127.0.0.1:99999", "port"),
                        ("http://127.0.0.1:25", "the scheme is not smtp or smtps"),
                        ("smtp://", "")):
        code, out, err, _ = run(["--send", draft, "--smtp", url], env)
        shown = url.replace(":s3cret@", ":…@")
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
    left = files_below(env["TMPDIR"])
    if left:
        fail("signal %d left the store behind: %r" % (sig, left))


def main():
    global HOST, DATA, WORK
    HOST, DATA, WORK = sys.argv[1:4]
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    check_refused()
    check_no_display()
    check_not_a_message()
    check_unwritable_picture()
    check_empty_folders()
    check_private_home()
    check_signals()
    print("refused, no display, no message, empty folders, private HOME, signals: as expected")


if __name__ == "__main__":
    main()
