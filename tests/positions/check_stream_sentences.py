#!/usr/bin/python3
"""The position stream's sentences read back by an independent NMEA 0183 reader (pynmea2) to the
fixes they were written from.

usage: check_stream_sentences.py FIXES SENTENCES DATAGRAMS|-

FIXES is the table of fixes (stream_fixes.tsv), SENTENCES the file of sentences that the writer
gave for them (RMC, GGA, PGRMZ and, on a leg, RMB a fix), DATAGRAMS the XGPS datagrams, one a
line. Every sentence must hold at most 82 characters with its CR LF, carry a right checksum, read
with pynmea2, and give the fix's values to the precision of its fields; each datagram must be
the fix's values as C's printf formats them (- for a stream of sentences alone). The status is 1
with the failures named, 0 otherwise.
"""

import datetime
import math
import re
import sys

import pynmea2

FIELDS = 7
LEG_FIELDS = 16
failures = []


def fail(where, what):
    failures.append(f"{where}: {what}")


def number(text):
    return float(text)


def name_field(name):
    """A waypoint's name as RMB writes it: its first 8 bytes, reserved and unprintable ones made _."""
    return "".join("_" if b < 0x21 or b > 0x7E or chr(b) in "$*,!\\^~" else chr(b) for b in name[:8])


def unescaped(text):
    return re.sub(rb"\\x([0-9a-fA-F]{2})", lambda m: bytes([int(m.group(1), 16)]), text.encode("latin-1"))


def on_map(latitude, longitude):
    return math.isfinite(latitude) and math.isfinite(longitude) and abs(latitude) <= 90


def within_date_line(longitude):
    return (longitude + 180) % 360 - 180


def bounded(value, lowest, highest):
    return min(max(value, lowest), highest)


def near(a, b, tolerance):
    return abs(a - b) <= tolerance + 1e-9


def turn_difference(a, b):
    return abs((a - b + 180) % 360 - 180)


def angle_tolerance(minute_decimals):
    return 0.5 / 60 / 10 ** minute_decimals


def read_angle(field, hemisphere):
    """ddmm.mmm or dddmm.mmmm as degrees, as the reader gives it."""
    degrees = int(field[:field.index(".") - 2]) + float(field[field.index(".") - 2:]) / 60
    return -degrees if hemisphere in ("S", "W") else degrees


def check_position(where, sentence, latitude, longitude, minute_decimals, fields):
    """A position written as ddmm.mmmm and dddmm.mmmm (N, S, E, W), or empty fields off the map."""
    lat_field, lat_hemisphere, lon_field, lon_hemisphere = fields
    if not on_map(latitude, longitude):
        if any(fields):
            fail(where, f"a position beyond a pole must have empty fields: {sentence}")
        return
    decimals = "\\d{%d}" % minute_decimals
    if not re.fullmatch(r"\d{4}\." + decimals, lat_field) or not re.fullmatch(r"\d{5}\." + decimals, lon_field):
        fail(where, f"latitude {lat_field!r} or longitude {lon_field!r} not of its width")
    if int(lat_field[2:4]) >= 60 or int(lon_field[3:5]) >= 60:
        fail(where, f"minutes of 60 or more: {sentence}")
    tolerance = angle_tolerance(minute_decimals)
    written_latitude = read_angle(lat_field, lat_hemisphere)
    written_longitude = read_angle(lon_field, lon_hemisphere)
    if not near(written_latitude, latitude, tolerance):
        fail(where, f"latitude {written_latitude} for {latitude}")
    expected = within_date_line(longitude)
    if not near(written_longitude, expected, tolerance) and not near(abs(written_longitude), 180, tolerance):
        fail(where, f"longitude {written_longitude} for {expected}")
    if abs(written_longitude) > 180:
        fail(where, f"longitude {written_longitude} beyond the date line")


def check_direction(where, text, degrees, decimals):
    if not math.isfinite(degrees):
        if text:
            fail(where, f"a direction that is not a number must be empty: {text!r}")
        return
    if not re.fullmatch(r"\d{1,3}\.\d{%d}" % decimals, text) or float(text) >= 360:
        fail(where, f"direction {text!r} not within [0, 360)")
    elif turn_difference(float(text), degrees % 360) > 0.5 / 10 ** decimals + 1e-9:
        fail(where, f"direction {text} for {degrees}")


def check_number(where, text, value, lowest, highest, decimals, what):
    if math.isnan(value):
        if text:
            fail(where, f"{what} that is not a number must be empty: {text!r}")
        return
    if not re.fullmatch(r"-?\d+\.\d{%d}" % decimals if decimals else r"-?\d+", text):
        fail(where, f"{what} {text!r} not of its form")
    elif not near(float(text), bounded(value, lowest, highest), 0.5 / 10 ** decimals):
        fail(where, f"{what} {text} for {value}")


def parse(where, line):
    if len(line) > 82:
        fail(where, f"{len(line)} characters: {line!r}")
    if not line.endswith("\r\n"):
        fail(where, f"no CR LF: {line!r}")
    try:
        return pynmea2.parse(line.rstrip("\r\n"), check=True)
    except pynmea2.ParseError as error:  # a broken checksum too
        fail(where, f"pynmea2 cannot read {line!r}: {error}")
        return None


def check_fix(where, cells, sentences, datagram):
    latitude, longitude, altitude_ft, speed_kt, track_deg = (number(c) for c in cells[:5])
    day, clock = int(cells[5]), int(cells[6])
    time = datetime.datetime(2000, 1, 1) + datetime.timedelta(days=day, seconds=clock)
    valid = on_map(latitude, longitude)

    rmc, gga, grmz = sentences[0], sentences[1], sentences[2]
    if not isinstance(rmc, pynmea2.types.talker.RMC) or not isinstance(gga, pynmea2.types.talker.GGA) or \
            not isinstance(grmz, pynmea2.types.proprietary.grm.GRMZ):
        fail(where, f"not RMC, GGA and PGRMZ in this order: {[type(s).__name__ for s in sentences]}")
        return
    for sentence in (rmc, gga):
        if sentence.timestamp != time.time():
            fail(where, f"time {sentence.timestamp} for {time.time()}")
    if rmc.datestamp != time.date():
        fail(where, f"date {rmc.datestamp} for {time.date()}")
    if rmc.status != ("A" if valid else "V") or gga.gps_qual != (1 if valid else 0):
        fail(where, f"status {rmc.status} and quality {gga.gps_qual} for a fix {'on' if valid else 'off'} the map")
    for sentence in (rmc, gga):
        check_position(where, sentence, latitude, longitude, 4,
                       (sentence.lat, sentence.lat_dir, sentence.lon, sentence.lon_dir))
        # pynmea2's own reading of a fix's position.
        if valid and not near(sentence.latitude, latitude, angle_tolerance(4)):
            fail(where, f"pynmea2 reads the latitude {sentence.latitude} for {latitude}")
    speed = speed_kt if math.isnan(speed_kt) or speed_kt > 0 else 0.0
    check_number(where, rmc.data[6], speed, 0, 9999.9, 1, "speed")
    check_direction(where, rmc.data[7], track_deg, 1)
    altitude_m = altitude_ft * 0.3048
    check_number(where, gga.data[8], altitude_m, -99999.9, 999999.9, 1, "GGA altitude")
    if gga.altitude_units != "M":
        fail(where, "GGA altitude not in metres")
    check_number(where, grmz.data[1], altitude_ft, -99999, 999999, 0, "PGRMZ altitude")
    if grmz.data[2:] != ["f", "3"]:
        fail(where, f"PGRMZ {grmz.data}")

    if len(cells) == LEG_FIELDS:
        if len(sentences) != 4 or not isinstance(sentences[3], pynmea2.types.talker.RMB):
            fail(where, "no RMB after the fix on a leg")
            return
        rmb = sentences[3]
        cross_track = number(cells[11])
        check_number(where, rmb.cross_track_error, abs(cross_track), 0, 9.99, 2, "cross-track error")
        if rmb.cte_correction_dir != ("L" if cross_track > 0 else "R"):
            fail(where, f"steer {rmb.cte_correction_dir} for a cross-track error of {cross_track}")
        if rmb.origin_waypoint_id != name_field(unescaped(cells[7])) or \
                rmb.dest_waypoint_id != name_field(unescaped(cells[8])):
            fail(where, f"names {rmb.origin_waypoint_id!r}, {rmb.dest_waypoint_id!r}")
        check_position(where, rmb, number(cells[9]), number(cells[10]), 3,
                       (rmb.dest_lat, rmb.dest_lat_dir, rmb.dest_lon, rmb.dest_lon_dir))
        check_number(where, rmb.dest_range, number(cells[12]), 0, 999.9, 1, "range")
        check_direction(where, rmb.dest_true_bearing, number(cells[13]), 1)
        check_number(where, rmb.dest_velocity, number(cells[14]), -999.9, 9999.9, 1, "closing speed")
        if rmb.arrival_alarm != cells[15]:
            fail(where, f"arrival {rmb.arrival_alarm} for {cells[15]}")
    elif len(sentences) != 3:
        fail(where, f"{len(sentences)} sentences for a fix without a leg")

    # The datagram: the fix's values as C's printf gives them (Python's % formats alike).
    if datagram is None:
        return
    if not valid:
        if datagram != "(none)":
            fail(where, f"a datagram for a position beyond a pole: {datagram}")
        return
    track = "" if not math.isfinite(track_deg) else "%.2f" % (track_deg % 360)
    expected = "XGPSSimulator_PC,%.6f,%.6f,%s,%s,%s" % (
        within_date_line(longitude), latitude,
        "" if math.isnan(altitude_m) else "%.1f" % bounded(altitude_m, -99999.9, 999999.9),
        "0.00" if track == "360.00" else track,
        "" if math.isnan(speed) else "%.1f" % (min(speed, 9999.9) * 1852 / 3600))
    if datagram != expected:
        fail(where, f"datagram {datagram!r}, not {expected!r}")


def main():
    fixes_path, sentences_path, datagrams_path = sys.argv[1:4]
    with open(fixes_path, encoding="latin-1") as table:
        fixes = [line.rstrip("\n").split("\t") for line in table if line.strip() and not line.startswith("#")]
    with open(sentences_path, "rb") as written:
        lines = written.read().decode("ascii").splitlines(keepends=True)
    datagrams = None
    if datagrams_path != "-":
        with open(datagrams_path, encoding="ascii") as written:
            datagrams = written.read().splitlines()
    if datagrams is not None and len(datagrams) != len(fixes):
        fail(datagrams_path, f"{len(datagrams)} datagrams for {len(fixes)} fixes")

    position = 0
    for index, cells in enumerate(fixes):
        where = f"{fixes_path}: fix {index + 1}"
        if len(cells) not in (FIELDS, LEG_FIELDS):
            fail(where, f"{len(cells)} fields")
            continue
        count = 4 if len(cells) == LEG_FIELDS else 3
        sentences = [parse(f"{sentences_path}:{position + i + 1}", line)
                     for i, line in enumerate(lines[position:position + count])]
        position += count
        if len(sentences) == count and all(sentences):
            datagram = None if datagrams is None else datagrams[index] if index < len(datagrams) else ""
            check_fix(where, cells, sentences, datagram)
    if position != len(lines):
        fail(sentences_path, f"{len(lines) - position} sentences beyond the fixes")

    for failure in failures:
        print(failure)
    print(f"{len(fixes)} fixes, {len(lines)} sentences read by pynmea2 {pynmea2.version}: "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
