#!/usr/bin/env python3
"""Draws the program's icons (our own artwork) as PNG-in-ICO files, and the
connection list's question mark as a PNG.

A share symbol (a folder tab over a screen) on a coloured disc: green while
machines are connected, grey when idle, red with a bar when a session was cut,
blue for the program itself. A white question mark on a green disc (18 x 17)
stands for a connection whose program is unknown. Run it from the repository
root to redraw resources/*.ico and resources/question.png.
"""
import math
import struct
import zlib

SIZE = 32


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(png_bytes):
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(png_bytes), 6 + 16)
    return header + entry + png_bytes


def draw(disc, mark=None):
    pixels = []
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            if d > 15.5:
                row.append((0, 0, 0, 0))
                continue
            alpha = 255 if d < 14.8 else int(255 * (15.5 - d) / 0.7)
            r, g, b = disc
            shade = 1.0 - 0.35 * (y / SIZE)
            px = (int(r * shade), int(g * shade), int(b * shade), alpha)
            # screen: white frame 8..23 x 9..20, stand below
            if 8 <= x <= 23 and 9 <= y <= 20 and (x in (8, 23) or y in (9, 20)):
                px = (255, 255, 255, alpha)
            if 14 <= x <= 17 and 21 <= y <= 23:
                px = (255, 255, 255, alpha)
            if 11 <= x <= 20 and y == 24:
                px = (255, 255, 255, alpha)
            # folder tab inside the screen
            if 11 <= x <= 20 and 13 <= y <= 17 or 11 <= x <= 14 and y == 12:
                px = (255, 230, 140, alpha)
            if mark == "cut" and abs((x - c) + (y - c)) <= 1.2 and d < 13:
                px = (255, 255, 255, alpha)
            row.append(px)
        pixels.append(row)
    return pixels


QUESTION_MARK = [
    ".XXXXX.",
    "XX...XX",
    "XX...XX",
    ".....XX",
    "....XX.",
    "...XX..",
    "...XX..",
    ".......",
    "...XX..",
    "...XX..",
]


def draw_question(width=18, height=17):
    pixels = []
    cx, cy = (width - 1) / 2, (height - 1) / 2
    radius = min(width, height) / 2
    left = (width - len(QUESTION_MARK[0])) // 2
    top = (height - len(QUESTION_MARK)) // 2
    for y in range(height):
        row = []
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            if d > radius:
                row.append((0, 0, 0, 0))
                continue
            alpha = 255 if d < radius - 0.7 else int(255 * (radius - d) / 0.7)
            shade = 1.0 - 0.35 * (y / height)
            px = (int(40 * shade), int(160 * shade), int(60 * shade), alpha)
            gy, gx = y - top, x - left
            if 0 <= gy < len(QUESTION_MARK) and 0 <= gx < len(QUESTION_MARK[0]) and QUESTION_MARK[gy][gx] == "X":
                px = (255, 255, 255, alpha)
            row.append(px)
        pixels.append(row)
    return pixels


ICONS = {
    "zentneton.ico": draw((40, 170, 70)),
    "zentnetoff.ico": draw((120, 120, 130)),
    "zentnetdie.ico": draw((210, 40, 40), "cut"),
    "zentmonitor.ico": draw((40, 100, 200)),
}

if __name__ == "__main__":
    for name, pixels in ICONS.items():
        with open("resources/" + name, "wb") as out:
            out.write(ico(png(pixels)))
    with open("resources/question.png", "wb") as out:
        out.write(png(draw_question()))
