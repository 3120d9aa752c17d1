"""The game's icon: a crowd on a blue tile, its leader in yellow in front. Drawn with signed
distances (smooth edges without supersampling) at 256 pixels, halved for the smaller sizes,
and written as PNG with the standard library only. The window shows it; `cmake --install`
puts it in the desktop's icon theme."""
import math
import os
import struct
import zlib

from .common import ROOT

SIZE = 256
SIZES = (256, 128, 64, 32)

TOP = (0x4F, 0xB6, 0xF7)
BOTTOM = (0x1D, 0x62, 0xD0)
LEADER = (0xFF, 0xC9, 0x33)
MEMBER = (0xF7, 0xF9, 0xFF)
SHADOW = (0x0B, 0x2A, 0x5C)

# (x, head y, scale, colour): the crowd behind its leader, farther ones higher and smaller.
PEOPLE = [
    (70, 70, 0.62, MEMBER), (186, 70, 0.62, MEMBER), (128, 58, 0.62, MEMBER),
    (92, 96, 0.78, MEMBER), (164, 96, 0.78, MEMBER),
    (128, 118, 1.0, LEADER),
]


def rounded_box(px, py, cx, cy, half, radius):
    qx = abs(px - cx) - half + radius
    qy = abs(py - cy) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def capsule(px, py, ax, ay, by, radius):
    t = min(max((py - ay) / (by - ay), 0.0), 1.0)
    return math.hypot(px - ax, py - (ay + (by - ay) * t)) - radius


def ellipse(px, py, cx, cy, rx, ry):
    return (math.hypot((px - cx) / rx, (py - cy) / ry) - 1.0) * min(rx, ry)


def cover(distance):
    return min(max(0.5 - distance, 0.0), 1.0)


def person_distance(px, py, x, head_y, s):
    head = math.hypot(px - x, py - head_y) - 17 * s
    body = capsule(px, py, x, head_y + 40 * s, head_y + 84 * s, 21 * s)
    return min(head, body)


def draw():
    """Rows of straight RGBA bytes, top row first."""
    rows = []
    for y in range(SIZE):
        row = bytearray()
        py = y + 0.5
        for x in range(SIZE):
            px = x + 0.5
            tile = cover(rounded_box(px, py, 128, 128, 120, 44))
            if tile <= 0.0:
                row += b"\0\0\0\0"
                continue
            k = y / (SIZE - 1)
            c = [TOP[i] + (BOTTOM[i] - TOP[i]) * k for i in range(3)]
            for (x0, head_y, s, colour) in PEOPLE:
                shade = 0.35 * cover(ellipse(px, py, x0, head_y + 110 * s, 30 * s, 9 * s))
                if shade > 0.0:
                    c = [c[i] + (SHADOW[i] - c[i]) * shade for i in range(3)]
                a = cover(person_distance(px, py, x0, head_y, s))
                if a > 0.0:
                    c = [c[i] + (colour[i] - c[i]) * a for i in range(3)]
            row += bytes([round(c[0]), round(c[1]), round(c[2]), round(255 * tile)])
        rows.append(row)
    return rows


def halve(rows):
    """Each 2 x 2 block averaged with its alpha, so the edges stay clean."""
    out = []
    for y in range(0, len(rows), 2):
        row = bytearray()
        for x in range(0, len(rows[0]), 8):
            block = [rows[y + dy][x + dx * 4:x + dx * 4 + 4] for dy in (0, 1) for dx in (0, 1)]
            alpha = sum(p[3] for p in block)
            if alpha == 0:
                row += b"\0\0\0\0"
                continue
            colour = [round(sum(p[i] * p[3] for p in block) / alpha) for i in range(3)]
            row += bytes(colour + [round(alpha / 4)])
        out.append(row)
    return out


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    width, height = len(rows[0]) // 4, len(rows)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def icon():
    folder = os.path.join(ROOT, "icons")
    os.makedirs(folder, exist_ok=True)
    rows = draw()
    for size in SIZES:
        while len(rows) > size:
            rows = halve(rows)
        with open(os.path.join(folder, "throngway-%d.png" % size), "wb") as f:
            f.write(png(rows))
