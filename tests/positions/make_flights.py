#!/usr/bin/env python3
"""Writes the recorded flights of tests/positions/fixtures from flight paths of our own.

usage: make_flights.py FIXTURES_DIR

- short.igc, short.gpx, short.nmea: the same short flight from FIELD of the demo in each format,
  a fix every 2 s from 23:50 UTC on 1 February 2003: standing, the take-off, a circuit at 1500 ft
  across midnight, a gap of 90 s without fixes, a fix whose time jumps back, a broken line, the
  landing and standing again.
- five_hours.igc: a glider's cross-country flight of five hours over the demo's waypoints and
  zones, a fix a second, as a flight recorder writes it (A, H, I and C records, B records with
  extensions, an L comment, the G security record).

The paths are computed here, on a flat earth around FIELD; nothing is random but a seeded
generator, so the files are the same at every run.
"""

import datetime
import math
import os
import random
import sys

FIELD = (58.4000, 15.5000)
FIELD_ELEVATION_M = 91
KNOT_MPS = 1852 / 3600
M_PER_DEG_LAT = 1852 * 60


def moved(position, track_deg, metres):
    lat, lon = position
    north = metres * math.cos(math.radians(track_deg)) / M_PER_DEG_LAT
    east = metres * math.sin(math.radians(track_deg)) / (M_PER_DEG_LAT * math.cos(math.radians(lat)))
    return lat + north, lon + east


def bearing(a, b):
    north = (b[0] - a[0]) * M_PER_DEG_LAT
    east = (b[1] - a[1]) * M_PER_DEG_LAT * math.cos(math.radians(a[0]))
    return math.degrees(math.atan2(east, north)) % 360, math.hypot(east, north)


class Path:
    """A flight flown second by second: time (s from the first day's midnight), position, altitude."""

    def __init__(self, start_s, position, altitude_m):
        self.time = start_s
        self.position = position
        self.altitude = altitude_m
        self.track = 0.0
        self.fixes = []

    def fly(self, seconds, speed_kt, climb_mps=0.0, turn_dps=0.0, step=1):
        for _ in range(int(seconds // step)):
            self.track = (self.track + turn_dps * step) % 360
            self.position = moved(self.position, self.track, speed_kt * KNOT_MPS * step)
            self.altitude += climb_mps * step
            self.time += step
            self.fixes.append((self.time, self.position, self.altitude, speed_kt))

    def accelerate(self, seconds, from_kt, to_kt, climb_mps=0.0, step=1):
        for i in range(int(seconds // step)):
            self.fly(step, from_kt + (to_kt - from_kt) * (i + 0.5) * step / seconds, climb_mps, step=step)

    def stand(self, seconds, step=1, jitter=None):
        for _ in range(int(seconds // step)):
            self.time += step
            lat, lon = self.position
            if jitter:  # a receiver at rest wanders by a metre or so
                lat += jitter.uniform(-1, 1) / M_PER_DEG_LAT
                lon += jitter.uniform(-1, 1) / M_PER_DEG_LAT / math.cos(math.radians(lat))
            self.fixes.append((self.time, (lat, lon), self.altitude, 0.0))

    def toward(self, target, speed_kt, climb_mps=0.0, step=1, stop_m=300):
        while True:
            track, distance = bearing(self.position, target)
            if distance < stop_m:
                return
            self.track = track
            self.fly(step, speed_kt, climb_mps, step=step)


# Formats ----------------------------------------------------------------------------------------

def clock(seconds):
    seconds %= 86400
    return "%02d%02d%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def igc_angle(degrees, degree_digits, hemispheres):
    thousandths = round(abs(degrees) * 60000)
    return "%0*d%05d%s" % (degree_digits, thousandths // 60000, thousandths % 60000,
                           hemispheres[1] if degrees < 0 else hemispheres[0])


def igc_altitude(metres):
    metres = round(metres)
    return "-%04d" % -metres if metres < 0 else "%05d" % metres


def b_record(fix, pressure_offset_m=0, extension=""):
    time, (lat, lon), altitude, _ = fix
    return "B%s%s%sA%s%s%s" % (clock(time), igc_angle(lat, 2, "NS"), igc_angle(lon, 3, "EW"),
                               igc_altitude(altitude + pressure_offset_m), igc_altitude(altitude), extension)


def nmea_angle(degrees, degree_digits, hemispheres):
    units = round(abs(degrees) * 600000)
    return "%0*d%02d.%04d,%s" % (degree_digits, units // 600000, units % 600000 // 10000, units % 10000,
                                 hemispheres[1] if degrees < 0 else hemispheres[0])


def sentence(body):
    checksum = 0
    for c in body:
        checksum ^= ord(c)
    return "$%s*%02X\r\n" % (body, checksum)


def iso_time(seconds, first_day):
    """The time of seconds from the first day's midnight, as GPX writes it."""
    return (datetime.datetime(*first_day) + datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%dT%H:%M:%SZ")


# The short flight -------------------------------------------------------------------------------

SHORT_DATE = (2003, 2, 1)
SHORT_NEXT_DATE = (2003, 2, 2)


def short_flight():
    path = Path(23 * 3600 + 50 * 60, FIELD, FIELD_ELEVATION_M)
    path.track = 60
    path.stand(60, step=2)
    path.accelerate(30, 0, 60, step=2)             # the take-off roll
    path.fly(150, 65, climb_mps=2.5, step=2)       # the climb, out of the control zone's 2000 ft
    path.fly(60, 90, turn_dps=1.5, step=2)         # the crosswind turn
    path.fly(120, 100, step=2)
    path.fly(60, 90, turn_dps=1.5, step=2)         # back toward FIELD
    path.toward(FIELD, 100, climb_mps=-1.0, step=2, stop_m=4000)
    path.toward(FIELD, 70, climb_mps=-2.0, step=2, stop_m=600)
    path.altitude = FIELD_ELEVATION_M
    path.accelerate(24, 60, 0, step=2)             # the landing roll
    path.stand(120, step=2)
    return path.fixes


def short_day(seconds):
    return SHORT_DATE if seconds < 86400 else SHORT_NEXT_DATE


def ddmmyy(date):
    return "%02d%02d%02d" % (date[2], date[1], date[0] % 100)


def write_short(folder):
    fixes = short_flight()
    # The gap: no fix for 90 s before midnight. The jump: one fix written 20 s too early. The broken
    # line: one fix written wrong.
    gap = [f for f in fixes if not (23 * 3600 + 58 * 60 < f[0] <= 23 * 3600 + 59 * 60 + 30)]
    jump_time = 86400 + 60
    broken_time = 23 * 3600 + 55 * 60

    igc = ["AXXXFIX short flight\r\n", "HFDTE010203\r\n", "HFFTYFRTYPE:fixture\r\n", "HFDTM100GPSDATUM:WGS-1984\r\n"]
    for fix in gap:
        record = b_record(fix, pressure_offset_m=-12)
        if fix[0] == jump_time:
            record = "B" + clock(fix[0] - 20) + record[7:]
        if fix[0] == broken_time:
            record = record[:10] + "X" + record[11:]
        igc.append(record + "\r\n")
    igc.append("LXXXlanded at FIELD\r\n")
    with open(os.path.join(folder, "short.igc"), "w", newline="") as file:
        file.write("".join(igc))

    gpx = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           '<gpx version="1.1" creator="fixture" xmlns="http://www.topografix.com/GPX/1/1">\n',
           '  <!-- <trkpt lat="0" lon="0"><time>2003-02-01T00:00:00Z</time></trkpt> is a comment -->\n',
           '  <wpt lat="58.4" lon="15.5"><name>FIELD</name><time>2003-01-01T00:00:00Z</time></wpt>\n',
           "  <trk><name>short flight</name><trkseg>\n"]
    for fix in gap:
        time, (lat, lon), altitude, _ = fix
        stamp = iso_time(time - (20 if time == jump_time else 0), SHORT_DATE)
        lat_text = "%.7f" % lat if time != broken_time else "58.4x"
        gpx.append('    <trkpt lat="%s" lon="%.7f">\n      <ele>%.1f</ele>\n      <time>%s</time>\n    </trkpt>\n'
                   % (lat_text, lon, altitude, stamp))
    gpx.append("  </trkseg></trk>\n</gpx>\n")
    with open(os.path.join(folder, "short.gpx"), "w", newline="") as file:
        file.write("".join(gpx))

    nmea = []
    for index, fix in enumerate(gap):
        time, (lat, lon), altitude, speed = fix
        written = time - (20 if time == jump_time else 0)
        talker = "GP" if index < len(gap) // 2 else "GN"
        position = nmea_angle(lat, 2, "NS") + "," + nmea_angle(lon, 3, "EW")
        gga = sentence("%sGGA,%s.00,%s,1,09,0.9,%.1f,M,32.1,M,," % (talker, clock(written), position, altitude))
        rmc = sentence("%sRMC,%s.00,A,%s,%.1f,%.1f,%s,,,A" % (talker, clock(written), position, speed, 60.0,
                                                           ddmmyy(short_day(written))))
        if time == broken_time:
            rmc = rmc[:20] + ("9" if rmc[20] != "9" else "8") + rmc[21:]  # the checksum no longer matches
        nmea += [gga, rmc, sentence("GPGSA,A,3,04,05,09,12,,,,,,,,,1.8,0.9,1.5")]
    with open(os.path.join(folder, "short.nmea"), "w", newline="") as file:
        file.write("".join(nmea))


# The five-hour flight ---------------------------------------------------------------------------

WAYPOINTS = {
    "FIELD": (58.4000, 15.5000), "DALEN": (58.6000, 15.9771), "STAVA": (58.5000, 16.1361),
    "KVARN": (58.3490, 16.0311), "ORMEN": (58.3333, 15.4364), "TORP": (58.5333, 15.5636),
    "VIKEN": (58.5667, 15.7863), "SJOBY": (58.3000, 15.7545),
}
TASK = ["FIELD", "DALEN", "STAVA", "KVARN", "SJOBY", "ORMEN", "TORP", "VIKEN", "KVARN", "ORMEN", "FIELD"]


def five_hour_flight():
    weather = random.Random(20030614)
    start = 9 * 3600 + 30 * 60
    path = Path(start, FIELD, FIELD_ELEVATION_M)
    path.track = 240
    path.stand(300, jitter=weather)
    path.accelerate(20, 0, 55)                       # the aerotow's take-off roll
    path.fly(360, 60, climb_mps=2.6, turn_dps=0.3)   # towed to about 1000 m above the field
    end = start + 5 * 3600
    leg = 1
    while path.time < end - 40 * 60 and leg < len(TASK):
        target = WAYPOINTS[TASK[leg]]
        # Thermals and glides until the turn point: a climb in a circle, then a glide toward it.
        while path.time < end - 40 * 60:
            if path.altitude < 1500:
                climb = weather.uniform(1.2, 3.0)
                top = weather.uniform(1700, 2100)
                turn = weather.choice((-8.0, 8.0))
                seconds = int((top - path.altitude) / climb)
                path.fly(seconds, weather.uniform(44, 50), climb_mps=climb, turn_dps=turn)
            track, distance = bearing(path.position, target)
            if distance < 400:
                break
            path.track = track
            glide = min(distance, (path.altitude - 1000) * 35 + 400)
            path.fly(max(1, int(glide / (70 * KNOT_MPS))), 70, climb_mps=-1.05)
        leg += 1
    # The final glide home, the circuit and the landing.
    path.toward(FIELD, 75, climb_mps=-1.2, stop_m=3000)
    path.altitude = max(path.altitude, FIELD_ELEVATION_M + 250)
    path.toward(FIELD, 55, climb_mps=-(path.altitude - FIELD_ELEVATION_M) / (3000 / (55 * KNOT_MPS)), stop_m=200)
    path.altitude = FIELD_ELEVATION_M
    path.accelerate(18, 45, 0)
    path.stand(end - path.time, jitter=weather)
    return path.fixes


def write_five_hours(folder):
    fixes = five_hour_flight()
    satellites = random.Random(7)
    lines = ["AXXXFIX5H five-hour fixture\r\n",
             "HFDTEDATE:140603,01\r\n",
             "HFFXA035\r\n",
             "HFPLTPILOTINCHARGE:A. Pilot\r\n",
             "HFCM2CREW2:NIL\r\n",
             "HFGTYGLIDERTYPE:ASK 21\r\n",
             "HFGIDGLIDERID:SE-UXY\r\n",
             "HFDTMGPSDATUM:WGS84\r\n",
             "HFRFWFIRMWAREVERSION:1.0\r\n",
             "HFRHWHARDWAREVERSION:1.0\r\n",
             "HFFTYFRTYPE:FIXTURE,LOGGER\r\n",
             "HFGPSRECEIVER:fixture,12ch,max10000m\r\n",
             "HFPRSPRESSALTSENSOR:fixture,fixture,9999m\r\n",
             "HFALGALTGPS:GEO\r\n",
             "HFALPALTPRESSURE:ISA\r\n",
             "I023638FXA3940SIU\r\n",
             "C140603093000000000000410\r\n"]
    for name in ["FIELD"] + TASK + ["FIELD"]:
        lat, lon = WAYPOINTS[name]
        lines.append("C%s%s%s\r\n" % (igc_angle(lat, 2, "NS"), igc_angle(lon, 3, "EW"), name))
    for index, fix in enumerate(fixes):
        extension = "%03d%02d" % (satellites.randint(3, 12), satellites.randint(6, 11))
        lines.append(b_record(fix, pressure_offset_m=-38, extension=extension) + "\r\n")
        if index == 9000:
            lines.append("LXXXhalf way\r\n")
    signature = random.Random(11)
    for _ in range(6):
        lines.append("G" + "".join(signature.choice("0123456789ABCDEF") for _ in range(64)) + "\r\n")
    with open(os.path.join(folder, "five_hours.igc"), "w", newline="") as file:
        file.write("".join(lines))


def main():
    folder = sys.argv[1]
    write_short(folder)
    write_five_hours(folder)


if __name__ == "__main__":
    main()
