"""The position stream of a headless flight worked out from its state lines and its data files, as
the README defines it ("The stream's fixes"), without the program: four fixes a state line, fix j
the state carried j seconds along its track by the step's position update, and the active leg's
numbers at each fix. Floats are rounded as the program stores them; Python's cos, sin and atan
stand in for the program's own, which agree with them to the last bit nearly always, so the fixes
agree to far below the sentences' precision.
"""

import json
import math
import struct

PI = 3.14159  # the program's own
FIXES_PER_TICK = 4
ENTRIES_OF_A_LEG = 2


def f32(value):
    """The float nearest to the double, as the program stores a value."""
    try:
        return struct.unpack("<f", struct.pack("<f", value))[0]
    except OverflowError:
        return math.copysign(math.inf, value)


# The state lines' floats, written with the nine digits that give the float back.
FLOAT_FIELDS = ("latitude", "longitude", "altitude_ft", "track_rad", "ground_speed_kt", "next_distance_nm")


def read_state_lines(path):
    states = []
    with open(path, encoding="ascii") as lines:
        for line in lines:
            if not line.strip():
                continue
            state = json.loads(line)
            for field in FLOAT_FIELDS:
                if state[field] is not None:
                    state[field] = f32(state[field])
            states.append(state)
    return states


def read_waypoints(path):
    """Name to (latitude, longitude) as floats, the first of each name, as a route looks names up."""
    waypoints = {}
    with open(path, encoding="latin-1") as lines:
        for line in lines:
            fields = line.rstrip("\r\n").split(" ")
            if line.startswith(("#", "\t")) or len(line.rstrip("\n")) < 3 or len(fields) < 3:
                continue
            waypoints.setdefault(fields[0][:19], (f32(float(fields[1])), f32(float(fields[2]))))
    return waypoints


def read_route(path, waypoints):
    """The route's entries as (name, latitude, longitude)."""
    entries = []
    with open(path, encoding="latin-1") as lines:
        for line in lines:
            name = line.rstrip("\r\n").lstrip(" ").split(" ")[0][:19]
            if line.startswith("#") or len(line.rstrip("\n")) < 3 or not name:
                continue
            entries.append((name,) + waypoints[name])
    return entries


def advanced(state, seconds):
    """The step's position update (dead reckoning, then normalising) for `seconds` of flight."""
    latitude, longitude = state["latitude"], state["longitude"]
    if seconds == 0:
        return latitude, longitude
    speed, track, period_ms = state["ground_speed_kt"], state["track_rad"], seconds * 1000
    moved_latitude = f32(latitude + speed / 3600.0 / 60 * math.cos(track) * period_ms / 1000.0)
    latitude_degrees = math.trunc(moved_latitude)
    latitude_minutes = f32((moved_latitude - latitude_degrees) * 60)
    cos_new_latitude = math.cos(moved_latitude * PI / 180)
    moved_longitude = f32(longitude + speed / 3600.0 / 60 * math.sin(track) / cos_new_latitude * period_ms / 1000.0)
    longitude_degrees = math.trunc(moved_longitude)
    longitude_minutes = f32((moved_longitude - longitude_degrees) * 60)
    return f32(latitude_minutes / 60.0 + latitude_degrees), f32(longitude_minutes / 60.0 + longitude_degrees)


def cos_lat(state):
    return f32(math.cos(state["latitude"] * PI / 180))


def track_bearing(east, north):
    """Radians, as the step derives a track from the components of a movement (each a float)."""
    east, north = f32(east), f32(north)
    if abs(north) < 1e-6:
        return f32(PI / 2) if east > 0 else f32(3 * PI / 2)
    angle = math.atan(east / north)
    if north > 0 and east > 0:
        return f32(angle)
    if north > 0:
        return f32(angle + 6.28318)
    return f32(angle + PI)


def squared_distance(from_place, to_place, cosine):
    """The next-waypoint readout's squared distance, in float as it works it."""
    north = f32(to_place[0] - from_place[0])
    east = f32(to_place[1] - from_place[1])
    return f32(north * north + east * east * cosine * cosine)


def passed(origin, destination, aircraft, cosine):
    """The readout's test of the sequencing: the angle at the destination is obtuse."""
    return squared_distance(origin, aircraft, cosine) > \
        squared_distance(aircraft, destination, cosine) + squared_distance(origin, destination, cosine)


def leg_numbers(state, place, origin, destination):
    """Cross-track error, range, bearing and closing speed at a fix, on the state's flat earth."""
    cosine = cos_lat(state)
    north = destination[0] - place[0]
    east = (destination[1] - place[1]) * cosine
    distance = math.sqrt(north * north + east * east)
    leg_north = destination[0] - origin[0]
    leg_east = (destination[1] - origin[1]) * cosine
    leg_length = math.sqrt(leg_north * leg_north + leg_east * leg_east)
    from_north = place[0] - origin[0]
    from_east = (place[1] - origin[1]) * cosine
    track = state["track_rad"]
    cross_track = 0.0 if leg_length == 0 else (leg_north * from_east - leg_east * from_north) / leg_length * 60
    closing = 0.0 if distance == 0 else \
        state["ground_speed_kt"] * (math.sin(track) * east + math.cos(track) * north) / distance
    bearing = track_bearing(east, north) * 180 / PI
    return cross_track, distance * 60, bearing, closing


def stream_fixes(states, route=None, route_loaded_before=True):
    """Every fix of the flight as a row of stream_fixes.tsv (tests/positions/fixtures/README.md).

    route is the list of its entries when one is loaded before the first tick and kept."""
    rows = []
    entry_at_start = 1 if route_loaded_before else 0
    last_passed = False
    last_leg = None
    for state in states:
        places = [advanced(state, j) for j in range(FIXES_PER_TICK)]
        leg = None
        if route and state["route_loaded"] and len(route) >= ENTRIES_OF_A_LEG and 1 <= entry_at_start < len(route):
            origin, destination = route[entry_at_start - 1], route[entry_at_start]
            if (origin[0], destination[0]) != last_leg:
                last_passed = False
            last_leg = (origin[0], destination[0])
            has_passed = passed(origin[1:], destination[1:], (state["latitude"], state["longitude"]), cos_lat(state))
            if entry_at_start != len(route) - 1:
                arrived, last_passed = has_passed, False
            else:
                last_passed = last_passed or has_passed
                arrived = last_passed
            leg = (origin, destination, arrived)
        else:
            last_leg, last_passed = None, False
        for j, (latitude, longitude) in enumerate(places):
            row = [repr(latitude), repr(longitude), repr(state["altitude_ft"]), repr(state["ground_speed_kt"]),
                   repr(state["track_rad"] * 180 / PI), "0", str(state["clock_s"] + j)]
            if leg:
                origin, destination, arrived = leg
                numbers = leg_numbers(state, (latitude, longitude), origin[1:], destination[1:])
                row += [origin[0], destination[0], repr(destination[1]), repr(destination[2])]
                row += [repr(number) for number in numbers] + ["A" if arrived else "V"]
            rows.append(row)
        entry_at_start = state["active_entry"]
    return rows


def write_fix_table(rows, path):
    with open(path, "w", encoding="latin-1") as table:
        table.write("# the fixes of a headless flight, worked out from its state lines\n")
        for row in rows:
            table.write("\t".join(row) + "\n")
