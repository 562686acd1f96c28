#!/usr/bin/env python3
"""./run on a data folder the user has worked in: what the user put there is kept, the demo files
that are missing are copied in again, and ./run says where the folder is.

usage: run_test.py SOURCE_DIR HEADLESS

./run is run from a copy of the source folder's own files (the script, its install script and
the demo), without a display, so that it flies the demo headless; the build is the tests' own,
and ./run's build commands meet a cmake that has nothing to do.
"""

import os
import shutil
import subprocess
import sys
import tempfile


def main(source_dir, headless):
    root = tempfile.mkdtemp(prefix="simpc-run-")
    try:
        for name in ("run", "scripts", "demo"):
            copy = shutil.copytree if os.path.isdir(os.path.join(source_dir, name)) else shutil.copy2
            copy(os.path.join(source_dir, name), os.path.join(root, name))
        program_dir = os.path.join(root, "build", "src", "hosts", "headless")
        os.makedirs(program_dir)
        os.symlink(os.path.abspath(headless), os.path.join(program_dir, "simulator_pc_headless"))
        stub_bin = os.path.join(root, "stub-bin")
        os.makedirs(stub_bin)
        with open(os.path.join(stub_bin, "cmake"), "w") as stub:
            stub.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(stub_bin, "cmake"), 0o755)

        # The folder as a user leaves it: a route of their own, a changed demo file, a logbook
        # of earlier flights, and a demo file deleted.
        folder = os.path.join(root, "scratch", "demo")
        shutil.copytree(os.path.join(root, "demo"), folder)
        own_route = os.path.join(folder, "B_mine.txt")
        with open(own_route, "w") as route:
            route.write("FIELD\nROXA\n")
        with open(os.path.join(folder, "simul.txt"), "a") as changed:
            changed.write("# my start\n")
        with open(os.path.join(folder, "logbook.txt"), "wb") as logbook:
            logbook.write(b"Start 9 30\r\n")
        os.remove(os.path.join(folder, "zones.txt"))

        env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["PATH"] = stub_bin + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        result = subprocess.run([os.path.join(root, "run")], env=env, capture_output=True, text=True, timeout=120)
        failures = []
        if result.returncode != 0:
            failures.append(f"./run ended with {result.returncode}: {result.stderr.strip()}")
        if folder not in result.stdout:
            failures.append(f"./run does not say where the data folder is: {result.stdout!r}")
        if not os.path.exists(own_route):
            failures.append("the user's route file is gone")
        with open(os.path.join(folder, "simul.txt")) as changed:
            if not changed.read().endswith("# my start\n"):
                failures.append("the changed simul.txt was replaced")
        with open(os.path.join(folder, "logbook.txt"), "rb") as logbook:
            entries = logbook.read()
            # The demo flight takes off at 10:00 and lands at FIELD at 10:23; the logbook writes each
            # change of the flight phase as the same kind of line.
            if entries != b"Start 9 30\r\nStart 10 0\r\nStart 10 23\r\n":
                failures.append(f"the logbook holds {entries!r}, not the earlier entry and the demo's flight")
        with open(os.path.join(root, "demo", "zones.txt"), "rb") as demo, \
                open(os.path.join(folder, "zones.txt"), "rb") as copied:
            if demo.read() != copied.read():
                failures.append("the missing zones.txt was not copied in again")
        for failure in failures:
            print(f"FAILED: {failure}", file=sys.stderr)
        if not failures:
            print("passed: ./run keeps the data folder")
        return 1 if failures else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    sys.exit(main(sys.argv[1], sys.argv[2]))
