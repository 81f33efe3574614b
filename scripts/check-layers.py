#!/usr/bin/env python3
# Checks that the source folders of each product library keep the layer order that
# docs/ARCHITECTURE.md documents: a file of a folder includes headers of the folders below it
# only, never one of a folder above it or beside it on the same layer. An upward include need
# not close a cycle to hurt: it already ties the lower folder to the upper one, so that neither
# can be read, tested or moved alone, and the next include the other way cannot be told from
# it. A folder's tests belong to it: they may include their own folder and the ones below, and
# a test of an upper folder's class lives in that folder. Fuzz targets are not looked at.
#
#     scripts/check-layers.py [SOURCE_ROOT]
#
# Exits 0 and prints the order of each library, or 1 and every include that goes against it
# (also a library or folder the document does not place, and a documented folder that is gone).
import os
import re
import sys

default_root = os.path.join(os.path.dirname(__file__), '..')
root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default_root)
DOCUMENT = os.path.join('docs', 'ARCHITECTURE.md')
INCLUDE = re.compile(r'\s*#\s*include\s*["<]([^">]+)[">]')
# "Vistrel: support < headers < render." -- a library's name, then its layers from the lowest,
# folders that share a layer separated by commas.
ORDER = re.compile(r'\b([A-Z][a-z]+): ([a-z]+(?:(?:, | < )[a-z]+)+)\.')


def documented_order(path):
    """{library folder: {source folder: layer number}} from the document's layer sentence."""
    text = open(path, encoding='utf-8').read()
    start = text.find('the folders form layers')
    if start < 0:
        return None
    paragraph = text[start:].split('\n\n', 1)[0].replace('\n', ' ')
    orders = {}
    for name, layers in ORDER.findall(paragraph):
        rank = {}
        for level, layer in enumerate(layers.split(' < ')):
            for folder in layer.split(', '):
                rank[folder] = level
        orders[name.lower()] = rank
    return orders


def libraries():
    """(library folder, [source folders]) for every library of several folders."""
    for top, dirs, files in os.walk(root):
        # The platform layers stand in for outside libraries and are left out; the products' own
        # libraries are the ones split into folders by subsystem.
        dirs[:] = [d for d in dirs
                   if not d.startswith(('.', 'build')) and d not in ('tests', 'fuzz', 'platform')]
        if 'CMakeLists.txt' not in files:
            continue
        text = open(os.path.join(top, 'CMakeLists.txt'), encoding='utf-8').read()
        m = re.search(r'zuvo_add_library\(([^)]*)\)', text, re.S)
        if not m:
            continue
        s = re.search(r'SOURCE_DIRS\s+((?:[\w./-]+\s+)+?)(?=[A-Z_]{3,}\b|$)', m.group(1) + '\n')
        folders = s.group(1).split() if s else []
        if len(folders) > 1:
            yield top, folders


def sources(folder):
    """The C++ files of a source folder and of its tests folder."""
    for sub in (folder, os.path.join(folder, 'tests')):
        if not os.path.isdir(sub):
            continue
        for name in sorted(os.listdir(sub)):
            path = os.path.join(sub, name)
            if name.endswith(('.h', '.cpp')) and os.path.isfile(path):
                yield path


def includes(libdir, folders):
    """[(from folder, to folder, file, line number, included header)] between source folders."""
    paths = {f: os.path.normpath(os.path.join(libdir, f)) for f in folders}
    by_path = {p: f for f, p in paths.items()}
    found = []
    for f, p in paths.items():
        for src in sources(p):
            for number, line in enumerate(open(src, encoding='utf-8', errors='replace'), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                for base in (os.path.dirname(src), root):
                    target = os.path.normpath(os.path.join(base, m.group(1)))
                    if os.path.isfile(target):
                        break
                else:
                    continue
                to = by_path.get(os.path.dirname(target))
                if to is not None and to != f:
                    found.append((f, to, os.path.relpath(src, root), number, m.group(1)))
    return found


def main():
    orders = documented_order(os.path.join(root, DOCUMENT))
    if orders is None:
        print('%s: no layer order found (the paragraph "the folders form layers")' % DOCUMENT)
        return 1
    failed = False
    for libdir, folders in sorted(libraries()):
        lib = os.path.relpath(libdir, root)
        rank = orders.get(os.path.basename(libdir))
        if rank is None:
            print('%s: folders %s, but %s gives no layer order for the library'
                  % (lib, ', '.join(folders), DOCUMENT))
            failed = True
            continue
        unplaced = [f for f in folders if f not in rank]
        gone = sorted(f for f in rank if f not in folders)
        if unplaced or gone:
            for f in unplaced:
                print('%s: the folder %s has no layer in %s' % (lib, f, DOCUMENT))
            for f in gone:
                print('%s: %s places the folder %s, which the library does not build'
                      % (lib, DOCUMENT, f))
            failed = True
            continue
        wrong = [use for use in includes(libdir, folders) if rank[use[1]] >= rank[use[0]]]
        if wrong:
            failed = True
            for a, b, src, number, header in wrong:
                how = 'beside it' if rank[a] == rank[b] else 'above it'
                print('%s:%d: includes "%s": %s/%s is %s in the layers of %s'
                      % (src, number, header, lib, b, how, lib))
            continue
        layers = {}
        for f in folders:
            layers.setdefault(rank[f], []).append(f)
        print('%s: %s' % (lib, ' < '.join(', '.join(sorted(layers[k])) for k in sorted(layers))))
    return 1 if failed else 0


sys.exit(main())
