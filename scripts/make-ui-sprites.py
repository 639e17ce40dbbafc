#!/usr/bin/env python3
"""Draws the interface's plain shapes and glyphs into assets/resources/sprites/.

Every picture is white on a transparent ground, so one sprite serves every
colour through its Image's tint. Shapes are described by signed distances and
antialiased by supersampling; only the standard library is used.

    python3 scripts/make-ui-sprites.py      # rewrites the ui_*.png files
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources", "sprites")
SAMPLES = 4  # per axis, per pixel


def png(path, width, height, alpha):
    """Writes white RGBA pixels with the given alpha rows (0..255)."""
    raw = bytearray()
    for row in alpha:
        raw.append(0)
        for a in row:
            raw += bytes((255, 255, 255, a))
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def render(width, height, inside):
    """inside(x, y) -> bool in a space where the picture spans 0..width, 0..height (y down)."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                        hits += 1
            row.append(round(255 * hits / (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


# --- shapes in unit space (0..1 both ways, y down); each returns inside(u, v)

def rounded_rect(x0, y0, x1, y1, r):
    def f(u, v):
        cx = min(max(u, x0 + r), x1 - r)
        cy = min(max(v, y0 + r), y1 - r)
        return x0 <= u <= x1 and y0 <= v <= y1 and (u - cx) ** 2 + (v - cy) ** 2 <= r * r
    return f


def disc(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda u, v: r0 * r0 <= (u - cx) ** 2 + (v - cy) ** 2 <= r1 * r1


def polygon(points):
    def f(u, v):
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > v) != (by > v) and u < (bx - ax) * (v - ay) / (by - ay) + ax:
                inside = not inside
        return inside
    return f


def segment(ax, ay, bx, by, w):
    """A thick line with round ends."""
    def f(u, v):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
        return (u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2 <= (w / 2) ** 2
    return f


def union(*shapes):
    return lambda u, v: any(s(u, v) for s in shapes)


def minus(a, b):
    return lambda u, v: a(u, v) and not b(u, v)


def sprite(name, width, height, shape):
    path = os.path.join(OUT, name + ".png")
    png(path, width, height, render(width, height, lambda x, y: shape(x / width, y / height)))
    print(path)


def arc(cx, cy, r0, r1, a0, a1):
    """Part of a ring between two angles (degrees, 0 = right, counter-clockwise, y down)."""
    ring_ = ring(cx, cy, r0, r1)
    def f(u, v):
        if not ring_(u, v):
            return False
        a = math.degrees(math.atan2(cy - v, u - cx)) % 360
        return a0 <= a <= a1 if a0 <= a1 else (a >= a0 or a <= a1)
    return f


def gear():
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        c, s = math.cos(a), math.sin(a)
        teeth.append(segment(0.5 + 0.26 * c, 0.5 + 0.26 * s, 0.5 + 0.42 * c, 0.5 + 0.42 * s, 0.16))
    return minus(union(disc(0.5, 0.5, 0.31), *teeth), disc(0.5, 0.5, 0.13))


def main():
    os.makedirs(OUT, exist_ok=True)
    # Backgrounds: buttons (4:1), panels (square) and round controls.
    sprite("ui_round", 256, 64, lambda u, v: _round_corners(u * 4, v, 4, 1, 0.34))
    sprite("ui_panel", 192, 192, rounded_rect(0, 0, 1, 1, 0.12))
    sprite("ui_circle", 128, 128, disc(0.5, 0.5, 0.5))
    sprite("ui_ring", 128, 128, ring(0.5, 0.5, 0.44, 0.5))
    # Glyphs.
    sprite("ui_play", 96, 96, polygon([(0.3, 0.18), (0.82, 0.5), (0.3, 0.82)]))
    sprite("ui_lock", 96, 96, union(rounded_rect(0.2, 0.44, 0.8, 0.9, 0.08),
                                    minus(arc(0.5, 0.44, 0.15, 0.25, 0, 180),
                                          lambda u, v: v > 0.44),
                                    rounded_rect(0.25, 0.36, 0.35, 0.48, 0.0),
                                    rounded_rect(0.65, 0.36, 0.75, 0.48, 0.0)))
    sprite("ui_check", 96, 96, union(segment(0.2, 0.52, 0.42, 0.74, 0.14), segment(0.42, 0.74, 0.82, 0.28, 0.14)))
    sprite("ui_star", 96, 96, polygon([(0.5 + 0.46 * math.sin(math.radians(i * 36)) * (1 if i % 2 == 0 else 0.45),
                                        0.54 - 0.46 * math.cos(math.radians(i * 36)) * (1 if i % 2 == 0 else 0.45))
                                       for i in range(10)]))
    sprite("ui_gear", 96, 96, gear())
    sprite("ui_info", 96, 96, union(disc(0.5, 0.24, 0.08), rounded_rect(0.42, 0.38, 0.58, 0.8, 0.04)))
    speaker = union(rounded_rect(0.14, 0.38, 0.34, 0.62, 0.02), polygon([(0.3, 0.38), (0.52, 0.18), (0.52, 0.82), (0.3, 0.62)]))
    sprite("ui_sound", 96, 96, union(speaker, arc(0.52, 0.5, 0.12, 0.19, 300, 60), arc(0.52, 0.5, 0.26, 0.33, 305, 55)))
    sprite("ui_mute", 96, 96, union(speaker, segment(0.62, 0.36, 0.86, 0.64, 0.09), segment(0.62, 0.64, 0.86, 0.36, 0.09)))
    sprite("ui_fist", 96, 96, union(rounded_rect(0.22, 0.3, 0.78, 0.72, 0.1),
                                    segment(0.3, 0.3, 0.3, 0.22, 0.13), segment(0.44, 0.3, 0.44, 0.2, 0.13),
                                    segment(0.58, 0.3, 0.58, 0.2, 0.13), segment(0.72, 0.32, 0.72, 0.24, 0.12),
                                    rounded_rect(0.34, 0.68, 0.68, 0.86, 0.04)))
    sprite("ui_hand", 96, 96, union(rounded_rect(0.26, 0.46, 0.74, 0.84, 0.12),
                                    segment(0.33, 0.5, 0.33, 0.24, 0.1), segment(0.45, 0.5, 0.45, 0.16, 0.1),
                                    segment(0.57, 0.5, 0.57, 0.18, 0.1), segment(0.69, 0.52, 0.69, 0.28, 0.1),
                                    segment(0.28, 0.66, 0.16, 0.5, 0.1)))
    outer = lambda u, v: ((u - 0.5) / 0.42) ** 2 + ((v - 0.5) / 0.24) ** 2 <= 1
    inner = lambda u, v: ((u - 0.5) / 0.34) ** 2 + ((v - 0.5) / 0.17) ** 2 <= 1
    sprite("ui_eye", 96, 96, union(minus(outer, inner), disc(0.5, 0.5, 0.12)))
    sprite("ui_dagger", 96, 96, union(polygon([(0.5, 0.08), (0.6, 0.22), (0.58, 0.62), (0.42, 0.62), (0.4, 0.22)]),
                                      rounded_rect(0.26, 0.62, 0.74, 0.7, 0.03),
                                      rounded_rect(0.45, 0.7, 0.55, 0.9, 0.03)))
    sprite("ui_bars", 128, 128, union(*[rounded_rect(0.08 + i * 0.2, 0.0, 0.16 + i * 0.2, 1.0, 0.03) for i in range(5)],
                                      rounded_rect(0.0, 0.1, 1.0, 0.17, 0.0), rounded_rect(0.0, 0.83, 1.0, 0.9, 0.0)))


def _round_corners(x, y, w, h, r):
    """A w x h rounded rectangle with corner radius r, in its own units."""
    cx = min(max(x, r), w - r)
    cy = min(max(y, r), h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


if __name__ == "__main__":
    main()
