#!/usr/bin/env python3
"""Recorded flights replayed by the headless program, checked against computations of this test's
own: the IGC file read here by its B records, the position at each tick's clock interpolated here,
the state's floats and the ground speed rounded here as the program rounds them, the take-off and
the landing placed by the detector's rule on those speeds, and the airspace report worked out here
from the state lines and zones.txt by the even-odd rule.

usage: replay_test.py CASE --headless PROGRAM --fixtures POSITIONS_FIXTURES --zones ZONES_FIXTURE
       --demo DEMO_DIR
       replay_test.py --list
"""

import bisect
import json
import math
import os
import shutil
import subprocess
import sys

from flight_checks import check, f32, in_state, run_cases

TICK_S = 4
FEET_PER_METRE_IN_STATE = 3.278  # the state's metre form, as the simulator keeps it
METRES_PER_FOOT = 0.3048
TICK_HOURS = f32(0.0011111111)  # the tick's length in hours, as the ground speed is measured with
NEXT_DAY_S = 43200


# ---- An IGC file, read here -----------------------------------------------------------------

def igc_fixes(path):
    """Time (s from the midnight of the first fix's day), latitude, longitude, altitude (ft) of the
    B records that read, as the README describes them: the GNSS altitude of A fixes when the file has
    one, every fix not later than the one before left out, the next day after a jump back of 12 h."""
    records = []
    with open(path, "rb") as igc:
        for raw in igc.read().decode("latin-1").splitlines():
            line = raw.rstrip("\r")
            if not line.startswith("B") or len(line) < 35:
                continue
            try:
                hh, mm, ss = int(line[1:3]), int(line[3:5]), int(line[5:7])
                lat = (int(line[7:9]) * 60000 + int(line[9:14])) / 60000
                lon = (int(line[15:18]) * 60000 + int(line[18:23])) / 60000
                pressure, gnss = int(line[25:30]), int(line[30:35])
            except ValueError:
                continue
            if line[14] not in "NS" or line[23] not in "EW" or line[24] not in "AV":
                continue
            lat = -lat if line[14] == "S" else lat
            lon = -lon if line[23] == "W" else lon
            records.append((hh * 3600 + mm * 60 + ss, lat, lon, line[24], pressure, gnss, line[30:35]))
    gnss_kept = any(r[3] == "A" and r[6] != "00000" for r in records)
    fixes, day, last, altitude = [], 0, None, 0.0
    for time_of_day, lat, lon, validity, pressure, gnss, _ in records:
        time = day * 86400 + time_of_day
        if last is not None and time < last - NEXT_DAY_S:
            day += 1
            time += 86400
        if last is not None and time <= last:
            continue
        last = time
        if not gnss_kept:
            altitude = pressure / METRES_PER_FOOT
        elif validity == "A":
            altitude = gnss / METRES_PER_FOOT
        fixes.append((float(time), lat, lon, altitude))
    return fixes


def position_at(fixes, times, clock):
    """Linear between the fixes around the clock; the last fix after the flight."""
    later = bisect.bisect_right(times, clock)
    if later == len(fixes):
        return tuple(fixes[-1][1:])
    (t_a, *a), (t_b, *b) = fixes[later - 1], fixes[later]
    share = (clock - t_a) / (t_b - t_a)
    return tuple(x + (y - x) * share for x, y in zip(a, b))


def altitude_in_state(feet):
    metres = f32(f32(feet) / FEET_PER_METRE_IN_STATE)
    return f32(metres * FEET_PER_METRE_IN_STATE)


def cos_lat_of(latitude):
    return f32(math.cos(latitude * 3.14159 / 180))


def ground_speed(previous, current):
    north = f32(current[0] - previous[0])
    east = f32(f32(current[1] - previous[1]) * cos_lat_of(current[0]))
    step = f32(math.sqrt(east * east + north * north) * 60)
    return f32(step / TICK_HOURS)


def expected_ticks(fixes):
    """The state of every tick of a replay: clock, latitude, longitude, altitude, ground speed."""
    start = math.floor(fixes[0][0])
    times = [fix[0] for fix in fixes]
    previous = (f32(fixes[0][1]), f32(fixes[0][2]))
    ticks = []
    tick = 1
    while start + TICK_S * tick <= fixes[-1][0]:
        clock = start + TICK_S * tick
        lat, lon, alt = position_at(fixes, times, clock)
        current = (in_state(lat), in_state(lon))
        ticks.append((clock, current[0], current[1], altitude_in_state(alt), ground_speed(previous, current)))
        previous = current
        tick += 1
    return ticks


def phase_changes(speeds):
    """The indexes of the ticks at which the detector changes phase: 11 ticks above 30 kt on the
    ground, 11 below 20 kt in the air."""
    changes, airborne, counter = [], False, 10
    for index, speed in enumerate(speeds):
        beyond = speed < 20 if airborne else speed > 30
        if not beyond:
            counter = 10
        elif counter > 0:
            counter -= 1
        else:
            airborne, counter = not airborne, 10
            changes.append(index)
    return changes


# ---- zones.txt and the airspace report, worked out here ----------------------------------

CLASSES = "ABCDEFGMNPR"


def read_zones(path):
    zones = []
    with open(path) as lines:
        for line in lines:
            if line.startswith("#") or not line.strip() or line[0] in " \t":
                continue
            fields = line.split()
            numbers = [f32(float(x)) for x in fields[7:]]
            zone_class = CLASSES.index(fields[4]) if fields[4] in CLASSES else 0
            zones.append({"name": fields[0], "class": CLASSES[zone_class], "lower": int(fields[5]),
                          "upper": int(fields[6]), "vertices": list(zip(numbers[0::2], numbers[1::2]))})
    return zones


def inside(zone, latitude, longitude, altitude):
    if not (zone["lower"] <= altitude <= zone["upper"]) or len(zone["vertices"]) < 3:
        return False
    cos_lat = cos_lat_of(latitude)
    points = [((lon - longitude) * cos_lat, lat - latitude) for lat, lon in zone["vertices"]]
    crossings = 0
    for (x_i, y_i), (x_j, y_j) in zip(points, points[1:] + points[:1]):
        if (y_i > 0) != (y_j > 0) and (x_j - x_i) * (0 - y_i) / (y_j - y_i) + x_i > 0:
            crossings += 1
    return crossings % 2 == 1


def number(value):
    """%.9g, as the report and the state lines write a float."""
    return "%.9g" % value


def field(text):
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ',"\r\n') else text


def expected_report(zones, states):
    lines = ["clock,event,zone,class,lower_ft,upper_ft,latitude,longitude,altitude_ft"]
    entered = [False] * len(zones)

    def line(event, zone, state):
        return ",".join([str(state["clock_s"]), event, field(zone["name"]), zone["class"], str(zone["lower"]),
                         str(zone["upper"]), number(state["latitude"]), number(state["longitude"]),
                         number(state["altitude_ft"])])
    for state in states:
        now = [inside(z, state["latitude"], state["longitude"], state["altitude_ft"]) for z in zones]
        lines += [line("leave", z, state) for z, was, is_in in zip(zones, entered, now) if was and not is_in]
        lines += [line("enter", z, state) for z, was, is_in in zip(zones, entered, now) if is_in and not was]
        entered = now
    lines += [line("end", z, states[-1]) for z, was in zip(zones, entered) if was]
    return lines


# ---- The program --------------------------------------------------------------------------

class Run:
    def __init__(self, tools, work):
        self.tools, self.work = tools, work

    def data(self, source, name="data"):
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(source, folder)
        return folder

    def headless(self, *arguments):
        result = subprocess.run([self.tools.headless, *arguments], cwd=self.work, capture_output=True, text=True,
                                timeout=120)
        return result.returncode, result.stdout, result.stderr

    def states(self, name):
        with open(os.path.join(self.work, name)) as lines:
            return [json.loads(line) for line in lines]


def compare_states(states, expected, what):
    check(len(states) == len(expected), f"{what}: {len(states)} state lines, not {len(expected)}")
    for state, (clock, lat, lon, alt, speed) in zip(states, expected):
        tick = state["tick"]
        check(state["clock_s"] == clock, f"{what}: tick {tick} at clock {state['clock_s']}, not {clock}")
        # A state line's float reads back to the state's own.
        check((f32(state["latitude"]), f32(state["longitude"])) == (lat, lon),
              f"{what}: tick {tick} at {state['latitude']} {state['longitude']}, not {lat!r} {lon!r}")
        check(abs(state["altitude_ft"] - alt) <= 1e-3 * max(1, abs(alt)),
              f"{what}: tick {tick} at {state['altitude_ft']} ft, not {alt}")
        check(abs(state["ground_speed_kt"] - speed) <= 1e-3 * max(1, speed),
              f"{what}: tick {tick} at {state['ground_speed_kt']} kt, not {speed}")


def hours_and_minutes(clock):
    return f"Start {clock // 3600} {clock % 3600 // 60}\r\n"


def case_five_hours(tools, run):
    """A logger's five-hour flight: the state lines follow its B records at every tick, the
    logbook's take-off and landing are where the detector places them on the recorded speeds (within
    a minute of the log's own), and the airspace report over the demo zones is the one worked out
    here, line for line."""
    igc = os.path.join(tools.fixtures, "five_hours.igc")
    data = run.data(tools.demo)
    status, out, err = run.headless("--dir", data, "--replay", igc, "--state", "state.jsonl",
                                    "--airspace-report", "report.csv")
    check(status == 0 and not out and not err, f"status {status}, output {out!r}, error {err!r}")
    fixes = igc_fixes(igc)
    expected = expected_ticks(fixes)
    states = run.states("state.jsonl")
    compare_states(states, expected, "five_hours.igc")
    check(len(states) > 4400, f"only {len(states)} ticks of a five-hour flight")

    changes = phase_changes([speed for *_, speed in expected])
    check(len(changes) == 2, f"the detector's rule gives {len(changes)} changes of phase, not a take-off and a landing")
    with open(os.path.join(data, "logbook.txt"), "rb") as logbook:
        entries = logbook.read().decode()
    check(entries == "".join(hours_and_minutes(expected[i][0]) for i in changes), f"the logbook holds {entries!r}")
    check([s["tick"] for s in states if s["airborne"] != states[max(s["tick"] - 2, 0)]["airborne"]] ==
          [states[i]["tick"] for i in changes], "the state lines change phase elsewhere")
    # The log's own: its first fix above 30 kt and, after it, its first of the landing roll below 20 kt.
    speeds = [(b[0], math.hypot(b[1] - a[1], (b[2] - a[2]) * math.cos(math.radians(a[1]))) * 60 /
               ((b[0] - a[0]) / 3600)) for a, b in zip(fixes, fixes[1:])]
    rolled = next(t for t, kt in speeds if kt > 30)
    stopped = next(t for t, kt in speeds if t > rolled + 600 and kt < 20)
    for (what, own), index in zip((("take-off", rolled), ("landing", stopped)), changes):
        check(abs(expected[index][0] - own) <= 60,
              f"the {what} at clock {expected[index][0]} is more than a minute from the log's own at {own}")

    with open(os.path.join(run.work, "report.csv"), newline="") as report:
        written = report.read().split("\n")
    check(written[-1] == "", "the report does not end with a line feed")
    wanted = expected_report(read_zones(os.path.join(data, "zones.txt")), states)
    check(written[:-1] == wanted, "the airspace report differs from the one worked out here:\n" +
          "\n".join(f"  {a!r} / {b!r}" for a, b in zip(written, wanted) if a != b)[:2000])
    check(any(",enter," in line for line in wanted) and any(",leave," in line for line in wanted),
          "the flight enters no zone")


def case_zones_crossed(tools, run):
    """The short flight among zones it crosses, touches at a vertex, flies over and under: the report
    is the one worked out here, to standard output, and the logbook is left alone."""
    data = run.data(tools.zones)
    status, out, err = run.headless("--dir", data, "--replay", os.path.join(tools.fixtures, "short.igc"), "--state",
                                    "state.jsonl", "--airspace-report", "-", "--logbook", "none")
    check(status == 0, f"status {status}: {err}")
    wanted = expected_report(read_zones(os.path.join(data, "zones.txt")), run.states("state.jsonl"))
    check(out.split("\n")[:-1] == wanted, f"the report differs from the one worked out here:\n{out}\n{wanted}")
    names = [line.split(",")[2] for line in wanted[1:]]
    check(names.count("CROSSED") == 2 and "TOUCHED" not in names and "OVERFLOWN" not in names and
          "UNDERFLOWN" not in names, f"the fixture's zones are not met as they are meant to be: {names}")
    check(wanted[-1].split(",")[1:4] == ["end", '"FIELD', 'CTR"'], f"the report ends with {wanted[-1]}")
    check(not os.path.exists(os.path.join(data, "logbook.txt")), "--logbook none wrote a logbook")


def case_formats(tools, run):
    """The short flight in IGC, GPX and NMEA, and as GPSBabel converts it: the same flight at every
    tick (to what each file keeps of it), across midnight, with the broken lines and the time that
    jumps back told with their lines, and the flight's own date in the track."""
    data = run.data(tools.demo)
    flights = {}
    for name in ("short.igc", "short.gpx", "short.nmea", "short-gpsbabel.gpx", "short-gpsbabel.nmea"):
        state = name + ".jsonl"
        status, _, err = run.headless("--dir", data, "--replay", os.path.join(tools.fixtures, name), "--state", state,
                                      "--logbook", "none", "--track", name + ".igc")
        check(status == 0, f"{name}: status {status}: {err}")
        told = [line.split(":", 2)[1:] for line in err.splitlines()]
        if not name.startswith("short-gpsbabel"):
            check(len(told) == 2 and told[1][1].strip() == "the time goes back: the fix is left out",
                  f"{name} is told as {err!r}")
        flights[name] = run.states(state)
    expected = expected_ticks(igc_fixes(os.path.join(tools.fixtures, "short.igc")))
    compare_states(flights["short.igc"], expected, "short.igc")
    check(flights["short.igc"][-1]["clock_s"] > 86400, "the flight does not go on across midnight")
    for name, states in flights.items():
        check(len(states) == len(expected), f"{name}: {len(states)} ticks, not {len(expected)}")
        for state, (clock, lat, lon, alt, _) in zip(states, expected):
            check(state["clock_s"] == clock and abs(state["latitude"] - lat) < 2e-5 and
                  abs(state["longitude"] - lon) < 2e-5 and abs(state["altitude_ft"] - alt) < 2,
                  f"{name}: tick {state['tick']} is at {state}, not near {clock, lat, lon, alt}")
    with open(os.path.join(run.work, "short.gpx.igc")) as track:
        check("HFDTE010203\n" in track.read().replace("\r", ""), "the track does not carry the flight's date")


def case_track_read_back(tools, run):
    """A replay's own track, IGC and GPX, replayed: a fix at every tick's clock, so that the second
    replay flies the first one's positions (to what the file keeps of them)."""
    data = run.data(tools.demo)
    igc = os.path.join(tools.fixtures, "five_hours.igc")
    status, _, err = run.headless("--dir", data, "--replay", igc, "--ticks", "600", "--state", "first.jsonl",
                                  "--track", "flown.igc", "--logbook", "none")
    check(status == 0, f"status {status}: {err}")
    first = run.states("first.jsonl")
    for track, degrees, feet in (("flown.igc", 1e-5, 1.7), ("flown.gpx", 1e-6, 0.01)):
        if track.endswith(".gpx"):
            run.headless("--dir", data, "--replay", igc, "--ticks", "600", "--track", track, "--logbook", "none")
        status, _, err = run.headless("--dir", data, "--replay", track, "--state", "again.jsonl", "--logbook", "none")
        check(status == 0 and not err, f"{track}: status {status}: {err}")
        again = run.states("again.jsonl")
        # The track's first fix is the first tick's: the replay of it starts there.
        check(len(again) == len(first) - 1, f"{track}: {len(again)} ticks, not {len(first) - 1}")
        for a, b in zip(again, first[1:]):
            check(a["clock_s"] == b["clock_s"] and abs(a["latitude"] - b["latitude"]) <= degrees and
                  abs(a["longitude"] - b["longitude"]) <= degrees and abs(a["altitude_ft"] - b["altitude_ft"]) <= feet,
                  f"{track}: tick {a['tick']} at {a}, not at {b}")


def case_bad_files(tools, run):
    """A file that gives nothing to fly is one message and status 2 before the first tick, with
    nothing written; a flight that flies is told its problems, at most 20 and a count."""
    data = run.data(tools.demo)
    broken = os.path.join(run.work, "broken.igc")
    with open(broken, "w") as igc:
        igc.write("HFDTE140603\n" + "B0930xx5824000N01530000EA0007900091\n" * 25)
    status, out, err = run.headless("--dir", data, "--replay", "broken.igc", "--state", "state.jsonl", "--track",
                                    "t.igc", "--airspace-report", "r.csv")
    check(status == 2 and not out, f"status {status}, output {out!r}")
    check(err == "simulator_pc_headless: broken.igc: nothing to fly: no B record that reads in this IGC file (25 "
          "problems, the first: 2: a B record that does not read)\n", f"standard error says {err!r}")
    check(sorted(os.listdir(run.work)) == ["broken.igc", "data"], f"the run left {os.listdir(run.work)}")
    with open(broken, "w") as igc:
        igc.write("HFDTE140603\nB0930005824000N01530000EA0007900091\nB0930035824000N01530000EA0007900091\n")
    status, _, err = run.headless("--dir", data, "--replay", "broken.igc")
    check(status == 2 and err == "simulator_pc_headless: broken.igc: nothing to fly: the IGC file ends before the "
          "first tick, 4 s after its first fix\n", f"a flight of 3 s: status {status}, error {err!r}")
    status, _, err = run.headless("--dir", data, "--replay", "data")
    check(status == 2 and err == "simulator_pc_headless: data cannot be opened: it is not a plain file that can be "
          "read\n", f"a folder: status {status}, error {err!r}")
    with open(broken, "w") as igc:
        igc.write("HFDTE140603\nB0930005824000N01530000EA0007900091\n" + "B0930xx5824000N01530000EA0007900091\n" * 22 +
                  "B0930105824000N01530000EA0007900091\n")
    status, _, err = run.headless("--dir", data, "--replay", "broken.igc")
    check(status == 0 and err.splitlines() == [f"broken.igc:{n}: a B record that does not read" for n in range(3, 23)] +
          ["broken.igc: 2 more problems"], f"a flight with 22 broken lines: status {status}, error {err!r}")
    status, _, err = run.headless("--replay", "broken.igc", "--follow", "udp:0")
    check(status == 2 and "--replay and --follow cannot both be given" in err, f"both: {status} {err!r}")
    check(not os.path.exists(os.path.join(data, "logbook.txt")), "a run that did not fly wrote the logbook")


def case_logbook_elsewhere(tools, run):
    """--logbook FILE takes the entries from the folder the program starts in; the data folder's
    logbook is left alone."""
    data = run.data(tools.demo)
    flight = os.path.join(tools.fixtures, "short.nmea")
    # A logbook that cannot be written keeps its entries and tells them at the end, as logbook.txt does.
    status, _, err = run.headless("--dir", data, "--replay", flight, "--logbook", "season/short.txt")
    check(status == 3 and err.endswith("season/short.txt:\nStart 23 51\nStart 24 2\n"), f"status {status}: {err}")
    os.makedirs(os.path.join(run.work, "season"))
    status, _, err = run.headless("--dir", data, "--replay", flight, "--logbook", "season/short.txt")
    check(status == 0, f"status {status}: {err}")
    with open(os.path.join(run.work, "season", "short.txt"), "rb") as logbook:
        check(logbook.read() == b"Start 23 51\r\nStart 24 2\r\n", "the logbook given holds other entries")
    check(not os.path.exists(os.path.join(data, "logbook.txt")), "the data folder's logbook was written")


def case_season(tools, run):
    """A season of flights, one report each, as the README's shell loop checks them: each report is
    the one worked out here from its flight's state lines; a file that gives nothing to fly stops
    only itself; the logbook is left alone."""
    data = run.data(tools.demo, "airspace")
    os.makedirs(os.path.join(run.work, "season"))
    os.makedirs(os.path.join(run.work, "reports"))
    for name in ("five_hours.igc", "short.igc"):
        shutil.copy(os.path.join(tools.fixtures, name), os.path.join(run.work, "season", name))
    with open(os.path.join(run.work, "season", "empty.igc"), "w") as empty:
        empty.write("HFDTE140603\n")
    loop = ('for flight in season/*.igc; do "$0" --dir airspace --replay "$flight" --airspace-report '
            '"reports/$(basename "$flight" .igc).csv" --logbook none; done')
    result = subprocess.run(["bash", "-c", loop, tools.headless], cwd=run.work, capture_output=True, text=True,
                            timeout=120)
    check("simulator_pc_headless: season/empty.igc: nothing to fly: no B record that reads in this IGC file" in
          result.stderr.splitlines(), f"the loop tells {result.stderr!r}")
    check(sorted(os.listdir(os.path.join(run.work, "reports"))) == ["five_hours.csv", "short.csv"],
          f"the reports are {os.listdir(os.path.join(run.work, 'reports'))}")
    zones = read_zones(os.path.join(data, "zones.txt"))
    for name in ("five_hours", "short"):
        status, _, err = run.headless("--dir", data, "--replay", f"season/{name}.igc", "--state", "state.jsonl",
                                      "--logbook", "none")
        check(status == 0, f"{name}: {err}")
        with open(os.path.join(run.work, "reports", name + ".csv"), newline="") as report:
            check(report.read().split("\n")[:-1] == expected_report(zones, run.states("state.jsonl")),
                  f"the report of {name} is not the one worked out here")
    check(not os.path.exists(os.path.join(data, "logbook.txt")), "the season was written into the logbook")


CASES = {
    "five_hours": case_five_hours,
    "zones_crossed": case_zones_crossed,
    "formats": case_formats,
    "track_read_back": case_track_read_back,
    "bad_files": case_bad_files,
    "logbook_elsewhere": case_logbook_elsewhere,
    "season": case_season,
}


def main():
    def add_arguments(parser):
        parser.add_argument("--headless", required=True)
        parser.add_argument("--fixtures", required=True)
        parser.add_argument("--zones", required=True)
        parser.add_argument("--demo", required=True)
    return run_cases({name: lambda tools, work, case=case: case(tools, Run(tools, work)) for name, case in CASES.items()},
                     add_arguments)


if __name__ == "__main__":
    sys.exit(main())
