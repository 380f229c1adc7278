#!/usr/bin/env python3
"""Writes Lumen.avi, the short animation of the splash and About windows: a
lamp whose glow pulses and whose rays turn, 12 frames of 80 x 80 pixels,
8-bit palette, RLE8 compressed (what the program's own AVI reader plays).

    python3 src/app/tools/make_lumen_avi.py data/Lumen.avi
"""
import math
import struct
import sys

WIDTH, HEIGHT, FRAMES, FPS = 80, 80, 12, 10
SILVER = (0xC0, 0xC0, 0xC0)


def palette():
    """Index 0 is the splash panel's silver; 1..255 run from silver through
    amber and yellow to white as the light grows."""
    stops = [(0.0, SILVER), (0.35, (0xE8, 0x9A, 0x20)), (0.7, (0xFF, 0xE0, 0x40)), (1.0, (0xFF, 0xFF, 0xF0))]
    colours = [SILVER]
    for i in range(1, 256):
        t = (i - 1) / 254.0
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0)
                colours.append(tuple(round(a + (b - a) * f) for a, b in zip(c0, c1)))
                break
    return colours


def light(x, y, frame):
    cx, cy = (WIDTH - 1) / 2.0, (HEIGHT - 1) / 2.0
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    phase = 2 * math.pi * frame / FRAMES
    glow_radius = 14 + 3 * math.sin(phase)
    if r <= 9:
        return 1.0
    glow = max(0.0, 1.0 - (r - 9) / glow_radius) ** 1.5
    # Eight rays turning one eighth of a turn over the loop.
    angle = math.atan2(dy, dx) + phase / 8
    ray = max(0.0, math.cos(4 * angle)) ** 12
    ray *= max(0.0, 1.0 - r / 38.0)
    return min(1.0, glow + 0.8 * ray)


def frame_pixels(frame):
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            v = light(x, y, frame)
            row.append(0 if v < 0.02 else 1 + round(v * 254))
        rows.append(bytes(row))
    return rows


def rle8_row(row):
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 255 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes((run, row[i]))
            i += run
            continue
        # A literal stretch up to the next pair of equal bytes.
        j = i
        while j < n and j - i < 255 and not (j + 1 < n and row[j] == row[j + 1]):
            j += 1
        lit = row[i:j]
        if len(lit) >= 3:
            out += bytes((0, len(lit))) + lit
            if len(lit) % 2:
                out.append(0)
        else:
            for b in lit:
                out += bytes((1, b))
        i = j
    return bytes(out)


def rle8_frame(rows):
    out = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up, as DIBs are stored
        out += rle8_row(rows[y])
        out += b"\x00\x00" if y else b"\x00\x01"
    return bytes(out)


def chunk(fourcc, data):
    pad = b"\x00" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def lst(kind, data):
    return chunk(b"LIST", kind + data)


def build():
    frames = [rle8_frame(frame_pixels(f)) for f in range(FRAMES)]
    biggest = max(len(f) for f in frames)
    avih = struct.pack("<10I4I", 1000000 // FPS, biggest * FPS, 0, 0x10, FRAMES, 0, 1, biggest,
                       WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = b"vids" + b"RLE " + struct.pack("<IHHIIIIIIiI4h", 0, 0, 0, 0, 1, FPS, 0, FRAMES, biggest, -1, 0,
                                           0, 0, WIDTH, HEIGHT)
    bih = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, 0, 0, 0, 256, 0)
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette())
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + pal)))
    movi_body = b""
    index = b""
    for f in frames:
        index += b"00dc" + struct.pack("<III", 0x10, 4 + len(movi_body), len(f))
        movi_body += chunk(b"00dc", f)
    body = b"AVI " + hdrl + lst(b"movi", movi_body) + chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_lumen_avi.py OUTPUT.avi")
    with open(sys.argv[1], "wb") as out:
        out.write(build())
