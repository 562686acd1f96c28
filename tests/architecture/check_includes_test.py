#!/usr/bin/env python3
"""check_includes.py on trees whose breaches are known: it names each one with its rule, and
passes what the rules allow."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
FIXTURE = os.path.join(HERE, "fixture")

HOST = ("a host includes only its own folder, the interface, app's headers, data/text_lines.h, "
        "surface/raster_surface.h, text, files, options and hosts/common")
OUTPUTS = ("the headless program's outputs include what a host may and the record headers (those "
           "src/state/records.cpp includes), never sim/logbook.h or state/records.h")
RECORDS = ("the records include only their own folder, the interface and the headers of sim, data, view, "
           "layers and app")
TOOLKIT = ("the core, the interface, the converter, text, options and hosts/common include from outside the project only "
           "the C++ standard library")
SAME_CODE = ("the core, the interface, the converter, text, options and hosts/common are the same code on every system: "
             "no conditional compilation")
FILE_CIRCLE = ("the files of a part include one another one way: a header and its source never include, through "
               "others, a file that includes them")
PART_CIRCLE = "dependencies point one way: a part never includes, through others, a part that includes it"

# Every breach of the fixture tree; what it holds beside them is allowed and must pass.
FIXTURE_BREACHES = [
    # The interface and the records.
    'src/options/reader.h:1: includes "hosts/common/layout.h": options includes only itself',
    'src/platform/messages.h:1: includes "sim/aircraft.h": the interface includes only itself',
    'src/state/records.cpp:3: includes "hosts/headless/events.h": ' + RECORDS,
    'src/state/records.cpp:8: includes "view/canvas.cpp": ' + RECORDS,
    # The core's layers: a host, a layer above, the reset of the records; by a path from the file too.
    'src/sim/reckoning.cpp:3: includes "hosts/gtk/window.h": sim includes only itself, files and the interface',
    'src/sim/reckoning.cpp:4: includes "../hosts/headless/events.h": sim includes only itself, files and the interface',
    # View and data are siblings over sim: neither includes the other.
    'src/data/reader.h:2: includes "view/canvas.h": data includes only itself, sim, files and the interface',
    'src/view/canvas.h:4: includes "data/reader.h": view includes only itself, sim, files and the interface',
    'src/app/main_dialog.cpp:2: includes "state/records.h": '
    "app includes only itself, layers, positions, view, data, sim, files and the interface",
    # The position formats: the core below them, nothing of the view or the files, no library.
    'src/positions/igc.cpp:5: includes "view/canvas.h": positions includes only itself, data, sim and the interface',
    'src/positions/igc.cpp:6: includes "files/files.h": positions includes only itself, data, sim and the interface',
    "src/positions/igc.cpp:7: includes <zlib.h>: " + TOOLKIT,
    # No toolkit and one build on every system.
    "src/view/canvas.h:2: includes <windows.h>: " + TOOLKIT,
    "src/view/canvas.h:3: includes <gtk/gtk.h>: " + TOOLKIT,
    "src/layers/zones.cpp:3: #ifdef _WIN32: " + SAME_CODE,
    "src/app/main_dialog.cpp:3: #if WITH_SOUND: " + SAME_CODE,
    # The converter, the surface and the toolkit-free host pieces.
    'src/convert/cup.cpp:3: includes "view/canvas.h": the converter includes only itself, data, sim, text, files and options',
    'src/convert/cup.cpp:4: includes "platform/platform.h": the converter includes only itself, data, sim, text, files and options',
    'src/surface/png.cpp:3: includes "app/tick_cycle.h": the surface includes only itself and the interface',
    'src/hosts/common/layout.h:3: includes "sim/aircraft.h": '
    "hosts/common includes only itself, the interface, files, options and app's headers",
    # The links' system calls: only the interface of hosts/common that they implement.
    'src/hosts/links/sockets.cpp:3: includes "app/tick_cycle.h": hosts/links includes only itself, hosts/common and files',
    # A host: core internals, app's sources, the surface's internals, another host, the kept entries.
    'src/hosts/gtk/window.cpp:8: includes "sim/aircraft.h": ' + HOST,
    'src/hosts/gtk/window.cpp:9: includes "sim/logbook.h": ' + HOST,
    'src/hosts/gtk/window.cpp:10: includes "app/main_dialog.cpp": ' + HOST,
    'src/hosts/gtk/window.cpp:11: includes "surface/surface_state.h": ' + HOST,
    'src/hosts/gtk/window.cpp:12: includes "hosts/headless/events.h": ' + HOST,
    'src/hosts/gtk/window.cpp:13: includes "gtest/gtest.h": an include names a file of a part of src/, by its '
    "path from src/",
    "src/hosts/gtk/window.cpp:14: reads logbook.unwritten: no host reads the logbook's kept entries",
    # The headless program's outputs read the record headers, but neither the logbook nor the reset.
    'src/hosts/headless/json_output.cpp:5: includes "sim/logbook.h": ' + OUTPUTS,
    'src/hosts/headless/json_output.cpp:6: includes "state/records.h": ' + OUTPUTS,
    'src/hosts/headless/json_output.cpp:7: includes "layers/zones.h": ' + OUTPUTS,
    # Circles, each named once by its first include: between two files of sim, and among the parts
    # that the breaches above tie together.
    "src/sim/logbook.cpp:2: a circle of files: sim/logbook -> sim/reckoning -> sim/logbook: " + FILE_CIRCLE,
    "src/app/main_dialog.cpp:2: a circle of parts: app -> state -> app: " + PART_CIRCLE,
    # A folder without a rule, a breach on the list, and one on the list that is gone.
    "src/tools/stray.cpp: lies in no part: every file of src/ lies in a part of docs/architecture.md; give its "
    "folder a rule there and here",
    'known breach, to be mended: src/hosts/headless/main.cpp:2: includes "sim/aircraft.h": ' + HOST,
    'src/view/canvas.cpp: includes "app/tick_cycle.h": no longer there; take it off '
    + os.path.join(FIXTURE, "known_breaches.txt"),
]


def run_check(src_dir, known_breaches):
    result = subprocess.run([sys.executable, CHECK, src_dir, "--known-breaches", known_breaches],
                            capture_output=True, text=True, check=False)
    return result.returncode, result.stdout.splitlines()


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)


class CheckIncludesTest(unittest.TestCase):
    def test_names_every_breach_with_its_rule_and_nothing_that_is_allowed(self):
        status, lines = run_check(os.path.join(FIXTURE, "src"), os.path.join(FIXTURE, "known_breaches.txt"))
        self.assertEqual(status, 1)
        self.assertEqual(sorted(lines), sorted(FIXTURE_BREACHES))

    def test_passes_a_tree_whose_only_breaches_are_known(self):
        with tempfile.TemporaryDirectory() as scratch:
            src = os.path.join(scratch, "src")
            write_tree(src, {
                "sim/aircraft.h": "#include <cstdint>\n",
                "app/main_dialog.h": '#include "platform/platform.h"\n#include "sim/aircraft.h"\n',
                "hosts/headless/main.cpp": '#include "app/main_dialog.h"\n#include "sim/aircraft.h"\n',
            })
            known = os.path.join(scratch, "known.txt")
            write_tree(scratch, {"known.txt": '# mended soon\nsrc/hosts/headless/main.cpp: includes "sim/aircraft.h"\n'})
            status, lines = run_check(src, known)
        self.assertEqual(status, 0)
        self.assertEqual(lines, ['known breach, to be mended: src/hosts/headless/main.cpp:2: includes "sim/aircraft.h": '
                                 + HOST, "3 files of src/ checked: no breach but the known ones"])


if __name__ == "__main__":
    unittest.main()
