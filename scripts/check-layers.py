#!/usr/bin/env python3
# Checks that the source folders of each product library form layers: if a file of folder A
# includes a header of folder B, no file of B may include one of A, directly or through other
# folders. A cycle makes a folder impossible to read, test or move on its own, so this fails when
# one comes back and names the include lines that close it. Tests and fuzz targets are not looked
# at: they may include whatever they exercise.
#
#     scripts/check-layers.py [SOURCE_ROOT]      exit 0 and print the layers, or 1 and the cycles
import os
import re
import sys

default_root = os.path.join(os.path.dirname(__file__), '..')
root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default_root)
INCLUDE = re.compile(r'\s*#\s*include\s*["<]([^">]+)[">]')
SKIPPED = {'tests', 'fuzz'}


def libraries():
    """(library folder, [source folders]) for every library of several folders."""
    for top, dirs, files in os.walk(root):
        # The platform layers stand in for outside libraries and are left out; the products' own
        # libraries are the ones split into folders by subsystem.
        dirs[:] = [d for d in dirs
                   if not d.startswith(('.', 'build')) and d not in SKIPPED and d != 'platform']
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


def edges(libdir, folders):
    """{(from folder, to folder): [(file, included header)]}"""
    paths = {f: os.path.normpath(os.path.join(libdir, f)) for f in folders}

    def folder_of(path):
        # The deepest source folder that holds the file; "." holds whatever no other one does.
        best = None
        for f, p in paths.items():
            if path == p or path.startswith(p + os.sep):
                if best is None or len(p) > len(paths[best]):
                    best = f
        return best

    found = {}
    for f, p in paths.items():
        for name in sorted(os.listdir(p)):
            src = os.path.join(p, name)
            if not name.endswith(('.h', '.cpp')) or not os.path.isfile(src):
                continue
            for line in open(src, encoding='utf-8', errors='replace'):
                m = INCLUDE.match(line)
                if not m:
                    continue
                for base in (p, root):
                    target = os.path.normpath(os.path.join(base, m.group(1)))
                    if os.path.isfile(target):
                        break
                else:
                    continue
                to = folder_of(target)
                if to is not None and to != f and os.path.dirname(target) == paths[to]:
                    found.setdefault((f, to), []).append((os.path.relpath(src, root), m.group(1)))
    return found


def components(nodes, graph):
    """Tarjan's strongly connected components."""
    index, low, stack, onstack, result, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        onstack.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in onstack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                onstack.discard(w)
                comp.append(w)
                if w == v:
                    break
            result.append(comp)

    for v in nodes:
        if v not in index:
            visit(v)
    return result


def shortest_cycle(comp, graph):
    """The shortest closed walk through the folders of one component, as a list of folders."""
    best = None
    for start in sorted(comp):
        previous = {start: None}
        queue = [start]
        while queue:
            v = queue.pop(0)
            if start in graph.get(v, ()) and v in previous:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                path.reverse()
                if best is None or len(path) < len(best):
                    best = path
                break
            for w in sorted(graph.get(v, ())):
                if w in comp and w not in previous:
                    previous[w] = v
                    queue.append(w)
    return best


failed = False
for libdir, folders in sorted(libraries()):
    lib = os.path.relpath(libdir, root)
    found = edges(libdir, folders)
    graph = {}
    for a, b in found:
        graph.setdefault(a, set()).add(b)
    cycles = [c for c in components(folders, graph) if len(c) > 1]
    if not cycles:
        # Tarjan's algorithm yields components callees first: the lowest layer comes first.
        order = [c[0] for c in components(folders, graph)]
        print('%s: %s' % (lib, ' < '.join(order)))
        continue
    failed = True
    for comp in cycles:
        cycle = shortest_cycle(comp, graph)
        print('%s: the folders %s include each other, e.g. %s:'
              % (lib, ', '.join(sorted(comp)), ' -> '.join(cycle + [cycle[0]])))
        # The step with the fewest include lines is most likely the one that came back.
        steps = sorted(zip(cycle, cycle[1:] + cycle[:1]), key=lambda step: len(found[step]))
        for step in steps:
            uses = found[step]
            for src, header in uses[:5]:
                print('    %s includes "%s"' % (src, header))
            if len(uses) > 5:
                print('    ... and %d more lines from %s to %s' % (len(uses) - 5, step[0], step[1]))
sys.exit(1 if failed else 0)
