#!/usr/bin/env python3
# Puts the one-line banner on every *_p.h of the tree that lacks it: the header is private to the
# library whose target compiles it (the zuvo_add_library() of the nearest CMakeLists.txt above),
# and cmake/Zuvo.cmake installs every header of a library but its *_p.h. Run it after adding a
# private header; a header that already carries the banner is left as it is.
import os
import re
import subprocess
import sys

root = subprocess.check_output(['git', 'rev-parse', '--show-toplevel'], text=True).strip()
os.chdir(root)


def library(path):
    d = os.path.dirname(path)
    while True:
        cmakelists = os.path.join(d, 'CMakeLists.txt')
        if os.path.exists(cmakelists):
            m = re.search(r'zuvo_add_library\(\s*(\w+)', open(cmakelists, encoding='utf-8').read())
            if m:
                return m.group(1)
        if not d:
            sys.exit('no library compiles ' + path)
        d = os.path.dirname(d)


for f in subprocess.check_output(['git', 'ls-files', '*_p.h'], text=True).split():
    banner = ('// Private to %s: not installed, not part of its API (tests may include it).\n'
              % library(f))
    with open(f, encoding='utf-8') as fh:
        lines = fh.read().splitlines(keepends=True)
    if lines and lines[0] == banner:
        continue
    # A bare "not part of the API" line says less than the banner does: the banner replaces it.
    if lines and lines[0].strip() == '// Not part of the API.':
        lines = lines[1:]
        if lines and lines[0].strip() == '//':
            lines = lines[1:]
    with open(f, 'w', encoding='utf-8') as fh:
        fh.write(banner + ''.join(lines))
    print(f)
