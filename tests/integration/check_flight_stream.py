#!/usr/bin/python3
"""The NMEA stream of whole headless flights against the fixes worked out from their state lines.

usage: check_flight_stream.py HEADLESS DEMO_DIR CHECKER

Flies the demo flight on its events file (the route on the autopilot: legs, arrivals, the last
entry passed and circled) with --nmea file: and --state, works out every fix from the state lines
and the data files (stream_model.py), and has CHECKER (tests/positions/check_stream_sentences.py)
read every sentence with pynmea2 and compare it with them. The same flight written in one run as
--nmea file: twice must give the same bytes twice, and a second flight without --nmea the same
state lines: the stream changes nothing of the flight.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stream_model  # noqa: E402


def fly(program, data, work, arguments):
    command = [program, "--dir", data, "--events", os.path.join(data, "events.txt")] + arguments
    finished = subprocess.run(command, cwd=work, capture_output=True, text=True, timeout=120)
    if finished.returncode != 0:
        sys.exit(f"{' '.join(command)}: status {finished.returncode}: {finished.stderr}")


def main():
    program, demo, checker = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="simpc-stream-") as work:
        data = os.path.join(work, "demo")
        shutil.copytree(demo, data)
        fly(program, data, work, ["--state", "state.txt", "--nmea", "file:stream.nmea", "--nmea", "file:again.nmea"])
        shutil.rmtree(data)
        shutil.copytree(demo, data)
        fly(program, data, work, ["--state", "plain-state.txt"])
        failures = []
        read = lambda name: open(os.path.join(work, name), "rb").read()  # noqa: E731
        if read("stream.nmea") != read("again.nmea"):
            failures.append("two --nmea file: of one run differ")
        if read("state.txt") != read("plain-state.txt"):
            failures.append("the state lines differ with --nmea")

        states = stream_model.read_state_lines(os.path.join(work, "state.txt"))
        waypoints = stream_model.read_waypoints(os.path.join(data, "waypoints.txt"))
        route = stream_model.read_route(os.path.join(data, "B_tour.txt"), waypoints)
        rows = stream_model.stream_fixes(states, route)
        arrivals = sum(1 for row in rows if row[-1] == "A") // stream_model.FIXES_PER_TICK
        if arrivals < len(route) - 1:
            failures.append(f"the flight arrives at {arrivals} waypoints, not at each of the {len(route) - 1}")
        table = os.path.join(work, "fixes.tsv")
        stream_model.write_fix_table(rows, table)
        checked = subprocess.run(["/usr/bin/python3", checker, table, os.path.join(work, "stream.nmea"), "-"],
                                 capture_output=True, text=True)
        print(checked.stdout, end="")
        if checked.returncode != 0:
            failures.append("the sentences are not the fixes of the state lines")
        print(f"{len(states)} ticks, {len(rows)} fixes, arrivals in {arrivals} ticks")
        for failure in failures:
            print(f"FAIL: {failure}")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
