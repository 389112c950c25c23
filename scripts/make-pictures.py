#!/usr/bin/env python3
"""Draws the pictures of the options dialog and the About box (our own artwork) as PNG files.

- options-back.png (686 x 521): the options dialog's background, a pale shade with a
  faint line graph running across it.
- about.png (94 x 58): the About box's picture, the share symbol of the icons (a folder
  tab on a screen) on a blue plate, with a traffic line running under it.
- button-*.png (16 x 16): the small pictures of the dialog's buttons: a tick (OK), a
  cross (cancel), a star (recommended settings) and two colour squares (default colours).

Run it from the repository root to redraw resources/pictures/*.png.
"""
import math
import os
import struct
import zlib

OUT = "resources/pictures"


def png(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def supersampled(width, height, shade, factor=4):
    """Averages shade(x, y) -> (r, g, b, a) over factor x factor points per pixel."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(factor):
                for sx in range(factor):
                    r, g, b, a = shade(x + (sx + 0.5) / factor, y + (sy + 0.5) / factor)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = factor * factor
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                            round(alpha)))
        rows.append(row)
    return rows


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def near_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def wave(x, width, height, base, amplitude):
    return base + amplitude * (math.sin(x / width * 9.0) * 0.6 + math.sin(x / width * 23.0 + 1.3) * 0.4)


def background():
    width, height = 686, 521
    top, bottom = (226, 232, 242), (250, 251, 253)
    line = (200, 210, 228)
    rows = []
    for y in range(height):
        base = mix(top, bottom, y / (height - 1))
        row = []
        for x in range(width):
            px = base
            # faint grid every 24 pixels
            if x % 24 == 0 or y % 24 == 0:
                px = mix(base, line, 0.35)
            # a faint traffic line across the lower part
            d = abs(y - wave(x, width, height, height * 0.78, 22))
            if d < 1.5:
                px = mix(px, line, 0.9 * (1.5 - d) / 1.5)
            row.append(px + (255,))
        rows.append(row)
    return width, height, rows


def about_picture():
    width, height = 94, 58
    plate_top, plate_bottom = (70, 130, 215), (25, 70, 150)
    white = (255, 255, 255)
    folder = (255, 230, 140)
    trace = (150, 230, 170)

    def shade(x, y):
        # rounded plate
        r = 8.0
        cx = min(max(x, r), width - r)
        cy = min(max(y, r), height - r)
        if math.hypot(x - cx, y - cy) > r:
            return (0, 0, 0, 0)
        px = mix(plate_top, plate_bottom, y / height)
        # screen frame 30..64 x 8..34, stand and foot
        if 30 <= x <= 64 and 8 <= y <= 34 and (x < 32.5 or x > 61.5 or y < 10.5 or y > 31.5):
            px = white
        if 44 <= x <= 50 and 34 <= y <= 38:
            px = white
        if 38 <= x <= 56 and 38 <= y <= 40:
            px = white
        # folder inside the screen
        if 37 <= x <= 57 and 16 <= y <= 27 or 37 <= x <= 45 and 14 <= y <= 16:
            px = folder
        # the traffic line under the screen
        if abs(y - wave(x, width, height, 48.5, 3.5)) < 1.1 and 6 <= x <= width - 6:
            px = trace
        return px + (255,)

    return width, height, supersampled(width, height, shade)


def button_picture(kind):
    size = 16

    def shade(x, y):
        if kind == "ok":
            d = min(near_segment(x, y, 3, 8.5, 6.5, 12), near_segment(x, y, 6.5, 12, 13, 4))
            return (30, 150, 60, 255) if d < 1.6 else (0, 0, 0, 0)
        if kind == "cancel":
            d = min(near_segment(x, y, 4, 4, 12, 12), near_segment(x, y, 12, 4, 4, 12))
            return (200, 40, 40, 255) if d < 1.5 else (0, 0, 0, 0)
        if kind == "recommended":
            # a five-pointed star
            cx, cy = 8.0, 8.5
            angle = math.atan2(y - cy, x - cx) + math.pi / 2
            sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
            reach = 3.2 + 3.8 * abs(1 - 2 * sector) ** 1.6
            return (235, 170, 20, 255) if math.hypot(x - cx, y - cy) < reach else (0, 0, 0, 0)
        # default colours: a silver square behind a black one
        if 1.5 <= x <= 10.5 and 1.5 <= y <= 10.5:
            edge = x < 2.5 or x > 9.5 or y < 2.5 or y > 9.5
            return (110, 110, 110, 255) if edge else (192, 192, 192, 255)
        if 5.5 <= x <= 14.5 and 5.5 <= y <= 14.5:
            return (20, 20, 20, 255)
        return (0, 0, 0, 0)

    return size, size, supersampled(size, size, shade)


PICTURES = {
    "options-back.png": background,
    "about.png": about_picture,
    "button-ok.png": lambda: button_picture("ok"),
    "button-cancel.png": lambda: button_picture("cancel"),
    "button-recommended.png": lambda: button_picture("recommended"),
    "button-default.png": lambda: button_picture("default"),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, draw in PICTURES.items():
        width, height, pixels = draw()
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(png(width, height, pixels))
