#!/usr/bin/env python3
"""Recorded flights replayed by the Windows headless program under Wine and by the Linux one: the
state lines, the airspace report (to a file, and to standard output, whose lines end in LF on
Windows too), the track, the logbook, the messages and the exit status must be the same bytes.

usage: replay_under_wine.py LINUX_HEADLESS POSITIONS_FIXTURES DEMO ZONES_FIXTURE -- WINDOWS_COMMAND...
"""

import os
import shutil
import subprocess
import sys
import tempfile

# Each flight: its recorded file, the data folder it flies over, and what it writes.
FLIGHTS = [
    ("five_hours.igc", "demo", ["--state", "state.txt", "--airspace-report", "report.csv", "--track", "track.igc"]),
    ("short.gpx", "zones", ["--state", "state.txt", "--airspace-report", "-", "--track", "track.gpx", "--logbook",
                            "none"]),
    ("short.nmea", "zones", ["--state", "state.txt", "--airspace-report", "report.csv", "--logbook", "flown.txt"]),
]
OUTPUTS = ["state.txt", "report.csv", "track.igc", "track.gpx", "flown.txt", "data/logbook.txt", "stdout.txt",
           "stderr.txt", "status.txt"]


def fly(command, folder, flight, arguments):
    with open(os.path.join(folder, "stdout.txt"), "wb") as out, open(os.path.join(folder, "stderr.txt"), "wb") as err:
        status = subprocess.run([*command, "--dir", "data", "--replay", flight, *arguments], cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=240).returncode
    with open(os.path.join(folder, "status.txt"), "w") as written:
        written.write(f"{status}\n")
    # Standard error is a text stream, whose lines end in CR LF on Windows; standard output is not.
    with open(os.path.join(folder, "stderr.txt"), "rb") as err:
        told = err.read().replace(b"\r\n", b"\n")
    with open(os.path.join(folder, "stderr.txt"), "wb") as err:
        err.write(told)


def main():
    divider = sys.argv.index("--")
    linux, fixtures, demo, zones = sys.argv[1:divider]
    windows = sys.argv[divider + 1:]
    sources = {"demo": demo, "zones": zones}
    work = tempfile.mkdtemp(prefix="simpc-replay-wine-")
    failed = False
    for flight, data, arguments in FLIGHTS:
        folders = {}
        for system, command in (("linux", [linux]), ("windows", windows)):
            folder = os.path.join(work, flight, system)
            shutil.copytree(sources[data], os.path.join(folder, "data"))
            shutil.copy(os.path.join(fixtures, flight), folder)
            fly(command, folder, flight, arguments)
            folders[system] = folder
        for output in OUTPUTS:
            paths = [os.path.join(folders[system], output) for system in ("linux", "windows")]
            if not any(os.path.exists(path) for path in paths):
                continue
            contents = []
            for path in paths:
                with open(path, "rb") if os.path.exists(path) else open(os.devnull, "rb") as read:
                    contents.append(read.read())
            if contents[0] != contents[1]:
                print(f"FAIL {flight}: {output} differs between Linux and Windows:\n  {contents[0][:300]!r}\n"
                      f"  {contents[1][:300]!r}", file=sys.stderr)
                failed = True
        with open(os.path.join(folders["linux"], "status.txt")) as status:
            if status.read() != "0\n":
                print(f"FAIL {flight}: the replay ended with status {status.read()}", file=sys.stderr)
                failed = True
        if not failed:
            print(f"{flight}: the same on both systems")
    if failed:
        print(f"the files are kept in {work}", file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
