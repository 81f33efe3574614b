#!/usr/bin/env python3
# The layers check run on small trees made for each case: one library of three folders in the
# order "low < mid < top", and one include or one change of the document per case.
#
#     scripts/tests/test_check_layers.py        (unittest; the CTest test check_layers_guard)
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'check-layers.py')
DOCUMENT = textwrap.dedent('''\
    # Architecture

    Inside a library of several folders the folders form layers: a folder includes only the
    headers of folders below it. Lib: low < mid, side < top. Other text: not < an < order.
    ''')


class CheckLayersTest(unittest.TestCase):
    def tree(self, includes, document=DOCUMENT, folders='low mid side top'):
        """A source tree whose file <folder>/<folder>.cpp includes what includes[folder] says."""
        root = tempfile.mkdtemp(prefix='layers-')
        self.addCleanup(shutil.rmtree, root)
        os.makedirs(os.path.join(root, 'docs'))
        with open(os.path.join(root, 'docs', 'ARCHITECTURE.md'), 'w') as f:
            f.write(document)
        lib = os.path.join(root, 'lib')
        os.makedirs(lib)
        with open(os.path.join(lib, 'CMakeLists.txt'), 'w') as f:
            f.write('zuvo_add_library(Lib BASE LIB EXPORT_HEADER lib/lib_export.h\n'
                    '    SOURCE_DIRS %s\n    PUBLIC_LINK Qt6::Core)\n' % folders)
        for folder in folders.split():
            os.makedirs(os.path.join(lib, folder, 'tests'))
            with open(os.path.join(lib, folder, folder + '.h'), 'w') as f:
                f.write('#pragma once\n')
        for path, headers in includes.items():
            with open(os.path.join(lib, path), 'a') as f:
                f.write('// a comment first\n')
                for header in headers:
                    f.write('#include "%s"\n' % header)
        return root

    def run_check(self, root):
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_cases(self):
        # (case, {file: [included headers]}, exit code, text the output must hold)
        cases = [
            ('downward includes only', {'top/top.cpp': ['lib/mid/mid.h', 'lib/low/low.h'],
                                        'side/side.cpp': ['lib/low/low.h']},
             0, 'lib: low < mid, side < top'),
            ('own folder, by a relative name', {'mid/mid.cpp': ['mid.h']}, 0, 'lib: low'),
            # No cycle: nothing in top includes low, yet low reaches up to it.
            ('upward include without a cycle', {'low/low.cpp': ['lib/top/top.h']},
             1, 'lib/low/low.cpp:2: includes "lib/top/top.h": lib/top is above it'),
            ('upward include from a header', {'mid/mid.h': ['lib/top/top.h']},
             1, 'lib/mid/mid.h:3: includes "lib/top/top.h"'),
            ('include beside it on the same layer', {'mid/mid.cpp': ['lib/side/side.h']},
             1, 'lib/side is beside it'),
            ('a test including an upper folder', {'low/tests/tst_low.cpp': ['lib/mid/mid.h']},
             1, 'lib/low/tests/tst_low.cpp:2: includes "lib/mid/mid.h"'),
            ('a test including its own and lower folders',
             {'mid/tests/tst_mid.cpp': ['lib/mid/mid.h', 'lib/low/low.h']}, 0, 'lib: low'),
            ('a cycle', {'low/low.cpp': ['lib/mid/mid.h'], 'mid/mid.cpp': ['lib/low/low.h']},
             1, 'lib/low/low.cpp:2: includes "lib/mid/mid.h"'),
            ('a header that is not in the tree', {'low/low.cpp': ['lib/top/gone.h']}, 0, 'lib:'),
        ]
        for case, includes, code, text in cases:
            with self.subTest(case):
                rc, out = self.run_check(self.tree(includes))
                self.assertEqual(rc, code, out)
                self.assertIn(text, out)

    def test_document_cases(self):
        # (case, document, folders, text the output must hold); every one fails.
        cases = [
            ('folder the document does not place', DOCUMENT, 'low mid side top extra',
             'the folder extra has no layer'),
            ('documented folder the library lacks', DOCUMENT, 'low mid top',
             'places the folder side, which the library does not build'),
            ('library without an order', DOCUMENT.replace('Lib:', 'Else:'), 'low mid side top',
             'gives no layer order for the library'),
            ('document without the paragraph', '# Architecture\n', 'low mid side top',
             'no layer order found'),
        ]
        for case, document, folders, text in cases:
            with self.subTest(case):
                rc, out = self.run_check(self.tree({}, document, folders))
                self.assertEqual(rc, 1, out)
                self.assertIn(text, out)

    def test_order_follows_the_document_not_the_includes(self):
        # Only low and top are tied by includes; the order printed is still the documented one.
        rc, out = self.run_check(self.tree({'top/top.cpp': ['lib/low/low.h']}))
        self.assertEqual(rc, 0, out)
        self.assertEqual(out.strip(), 'lib: low < mid, side < top')


if __name__ == '__main__':
    unittest.main()
