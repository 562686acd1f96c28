#!/usr/bin/env python3
"""Draws icon 8001, a small aircraft over a moving map, and writes it as PNG files for the
desktop and as a Windows .ico for the resource script. Only the standard library is used, so the
picture can be redrawn anywhere: python3 resources/make_icon.py [OUTPUT_DIR]

The picture is described once in a unit square (x to the right, y downwards) and sampled for
each size; the smallest sizes drop the finer map details that would only blur at that scale.
"""

import math
import os
import struct
import sys
import zlib

PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
# The Windows icon: small sizes as bitmaps (every Windows version reads those), 256 as PNG.
ICO_BITMAP_SIZES = (16, 24, 32, 48)
ICO_PNG_SIZES = (256,)

# The map's own colours, so that the icon looks like the window it stands for.
SKY = (150, 196, 255)
GROUND = (196, 255, 196)
ZONE = (0, 0, 255)
ROUTE = (0, 0, 0)
TRACK = (0, 128, 0)
FRAME = (40, 72, 40)
AIRCRAFT = (16, 40, 160)
OUTLINE = (255, 255, 255)


def inside_polygon(x, y, points):
    inside = False
    count = len(points)
    for i in range(count):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % count]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def distance_to_segment(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def inside_rounded_square(x, y, margin, radius):
    lo, hi = margin + radius, 1 - margin - radius
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    return math.hypot(x - cx, y - cy) <= radius


# The aircraft seen from above, nose up, as one outline in its own unit square: fuselage, swept
# wings, tail plane. It sits low in the middle of the map, as the aircraft symbol does in the window.
AIRCRAFT_OUTLINE = [
    (0.500, 0.100), (0.550, 0.180), (0.555, 0.400), (0.920, 0.560), (0.920, 0.640),
    (0.555, 0.560), (0.545, 0.760), (0.700, 0.850), (0.700, 0.910), (0.500, 0.870),
    (0.300, 0.910), (0.300, 0.850), (0.455, 0.760), (0.445, 0.560), (0.080, 0.640),
    (0.080, 0.560), (0.445, 0.400), (0.450, 0.180),
]


def place_aircraft(centre, scale):
    shape = [(centre[0] + scale * (x - 0.5), centre[1] + scale * (y - 0.5)) for x, y in AIRCRAFT_OUTLINE]
    box = (min(x for x, _ in shape), min(y for _, y in shape), max(x for x, _ in shape), max(y for _, y in shape))
    return shape, box


# Where the map has room for details the aircraft is drawn smaller; at 16 pixels it fills the map.
AIRCRAFT_ON_MAP = place_aircraft((0.5, 0.66), 0.56)
AIRCRAFT_ALONE = place_aircraft((0.5, 0.60), 0.80)

# The map in perspective: a zone outline to the left, a route ahead to the right with its
# waypoints, the track marks straight ahead, the horizon high up.
HORIZON = 0.30
ZONE_SHAPE = [(0.10, 0.46), (0.34, 0.40), (0.30, 0.58), (0.08, 0.70)]
ROUTE_LEGS = [(0.50, 0.96), (0.80, 0.56), (0.66, 0.36)]
TRACK_MARKS = ((0.33, 0.36), (0.385, 0.41))


def near_outline(x, y, shape, width):
    return min(distance_to_segment(x, y, *shape[i], *shape[(i + 1) % len(shape)]) for i in range(len(shape))) <= width


def colour_at(x, y, size):
    """The colour of the point, or None outside the icon."""
    if not inside_rounded_square(x, y, 0.0, 0.16):
        return None
    pixel = 1.0 / size
    if not inside_rounded_square(x, y, max(0.045, pixel), 0.12):
        return FRAME
    line = max(0.022, 0.75 * pixel)  # about a pixel at the small sizes
    rim = max(0.03, 1.2 * pixel)
    shape, box = AIRCRAFT_ON_MAP if size >= 24 else AIRCRAFT_ALONE
    if box[0] - rim <= x <= box[2] + rim and box[1] - rim <= y <= box[3] + rim:
        if inside_polygon(x, y, shape):
            return AIRCRAFT
        # A white rim keeps the aircraft apart from the map at every size.
        if near_outline(x, y, shape, rim):
            return OUTLINE
    if size >= 24:
        for i in range(len(ROUTE_LEGS) - 1):
            if distance_to_segment(x, y, *ROUTE_LEGS[i], *ROUTE_LEGS[i + 1]) <= line:
                return ROUTE
        for wx, wy in ROUTE_LEGS[1:]:
            if math.hypot(x - wx, y - wy) <= 2.2 * line:
                return ROUTE
        if near_outline(x, y, ZONE_SHAPE, line):
            return ZONE
        for top, bottom in TRACK_MARKS:
            if abs(x - 0.5) <= line and top <= y <= bottom:
                return TRACK
    return SKY if y < HORIZON else GROUND


def render(size):
    """Rows of (r, g, b, a) pixels, each averaged from a grid of samples."""
    samples = 8 if size <= 64 else 4
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size, size)
                    if colour is not None:
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
                        covered += 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / covered), round(g / covered), round(b / covered),
                            round(255 * covered / (samples * samples))))
        rows.append(row)
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def bitmap_bytes(rows):
    """An icon bitmap: a 32-bit BGRA image bottom-up, then the 1-bit transparency mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico_bytes(images):
    """images: (size, data) pairs, data a bitmap or a PNG."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, data in images)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {size: render(size) for size in PNG_SIZES}
    for size, rows in pictures.items():
        with open(os.path.join(out_dir, f"icon_8001_{size}.png"), "wb") as out:
            out.write(png_bytes(rows))
    images = [(size, bitmap_bytes(pictures[size])) for size in ICO_BITMAP_SIZES]
    images += [(size, png_bytes(pictures[size])) for size in ICO_PNG_SIZES]
    with open(os.path.join(out_dir, "icon_8001.ico"), "wb") as out:
        out.write(ico_bytes(images))


if __name__ == "__main__":
    main()
