#!/usr/bin/env python3
"""Times NeoMutt opening an mbox, threading it by date and drawing its index, then quitting.

    neomuttrun.py MBOX      prints "SECONDS MAXRSS_KB" of the neomutt process

NeoMutt needs a terminal: it runs on a pseudo-terminal of 160x50, without any user settings,
with no header cache, threads sorted by date, and a quit pushed for after the first draw.
"""
import os
import pty
import select
import sys
import tempfile
import time


def main():
    mbox = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as home:
        rc = os.path.join(home, "neomuttrc")
        with open(rc, "w") as f:
            f.write("set folder=%s\nset spoolfile=%s\nset record=\"\"\nset postponed=\"\"\n"
                    "set quit=yes\nset sort=threads\nset sort_aux=date\nset header_cache=\"\"\n"
                    "set wait_key=no\npush <quit>\n" % (os.path.dirname(mbox), mbox))
        start = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["HOME"] = home
            os.environ["TERM"] = "xterm"
            os.environ["LINES"] = "50"
            os.environ["COLUMNS"] = "160"
            os.execvp("neomutt", ["neomutt", "-n", "-F", rc, "-R", "-f", mbox])
        while True:
            ready, _, _ = select.select([fd], [], [], 300)
            if not ready:
                os.kill(pid, 9)
                break
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
        _, status, usage = os.wait4(pid, 0)
        if status != 0:
            sys.exit(1)
        print("%.3f %d" % (time.monotonic() - start, usage.ru_maxrss))


if __name__ == "__main__":
    main()
