#!/usr/bin/env python3
"""Measures the texts of a screenshot of the game, for the window test: for each text the game says it
drew (the --labels file: its glyph boxes and colour), how tall its capital letters or digits are in the
picture and how it stands out from what is behind it, all from the picture's pixels.

    labels.py PICTURE LABELS SHAPE SCENE [--world] [--just-needed] [--need NAME=TEXT ...]

Every screen text drawn is measured, and with --world every text standing in the world too; with
--just-needed only the texts named by --need (the others lie under a veil, say). A text is
readable when its capital letter or digit is drawn at least 1.6 % of the window's shorter side high and
never below 12 pixels, it stands out from the colour behind it by a contrast of at least 4.5:1 (the
relative luminance of the web's accessibility guidelines), and nothing else shows through it: every
pixel in its box is the colour behind it, its own, or a blend of the two; and it lies whole on the
picture, not running off an edge (a long translation, say). Each --need names a text
(by its object's name and a pattern its text matches, fnmatch style) that must be among them. Prints a
line a text, then "ok" or the texts that fail; exits 1 when any fails.
"""
import fnmatch
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixels import read_png  # noqa: E402

LEAST_SHARE = 0.016
LEAST_PIXELS = 12
LEAST_CONTRAST = 4.5
# A pixel this far (0..255 a channel) from the blend of the text's and background's colours shows
# something else; a text's box may hold this share of them (a stray particle, a neighbour's edge).
FOREIGN_DISTANCE = 40
MOST_FOREIGN = 0.02
# How far, in pixels, a glyph's box may reach past the picture's edge (its empty side bearing).
EDGE_SLACK = 2


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


class Picture:
    def __init__(self, path):
        self.width, self.height, self.channels, self.rows = read_png(path)

    def pixel(self, x, y):
        i = x * self.channels
        return tuple(self.rows[y][i:i + 3])

    def box(self, x0, y0, x1, y1):
        """The pixels of a box (x1, y1 exclusive) that lie in the picture, with their places."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                yield x, y, self.pixel(x, y)


def blend_place(pixel, back, ahead):
    """Where `pixel` lies on the way from `back` (0) to `ahead` (1), and how far off that way it is."""
    way = [a - b for a, b in zip(ahead, back)]
    length2 = sum(w * w for w in way)
    rel = [p - b for p, b in zip(pixel, back)]
    t = sum(r * w for r, w in zip(rel, way)) / length2 if length2 > 0 else 0.0
    off = sum((r - t * w) ** 2 for r, w in zip(rel, way)) ** 0.5
    return t, off


def integer_box(g):
    x0, y0, x1, y1 = g
    return int(x0 // 1), int(y0 // 1), int(-(-x1 // 1)), int(-(-y1 // 1))


def measured_glyph(text, glyphs):
    """The glyph to measure the height of: the first capital letter or digit (not J or Q, which reach
    below the line), else the tallest glyph; and what it is."""
    drawn = [c for c in text if not c.isspace()]
    if len(drawn) == len(glyphs):
        for c, g in zip(drawn, glyphs):
            if (c.isdigit() or ("A" <= c <= "Z")) and c not in "JQ":
                return g, c
    tallest = max(glyphs, key=lambda g: g[3] - g[1])
    return tallest, "tallest"


def measure(picture, label):
    glyphs = [integer_box(g) for g in label["glyphs"]]
    if not glyphs:
        return None
    x0 = min(g[0] for g in glyphs)
    y0 = min(g[1] for g in glyphs)
    x1 = max(g[2] for g in glyphs)
    y1 = max(g[3] for g in glyphs)
    # The colour behind: a thin ring just outside the glyphs' boxes.
    near, far = 3, 3 + max(4, (y1 - y0) // 4)
    ring = [p for x, y, p in picture.box(x0 - far, y0 - far, x1 + far, y1 + far)
            if not (x0 - near <= x < x1 + near and y0 - near <= y < y1 + near)]
    if not ring:
        return None
    back = tuple(median([p[i] for p in ring]) for i in range(3))
    declared = tuple(round(c * 255) for c in label["color"][:3])
    # The text's own colour: its core pixels, well on the way from the background to the colour it is
    # drawn in.
    inside = {(x, y) for g in glyphs for x, y, _ in picture.box(*g)}
    core = []
    for x, y in inside:
        p = picture.pixel(x, y)
        t, off = blend_place(p, back, declared)
        if t >= 0.75 and off < FOREIGN_DISTANCE:
            core.append(p)
    if not core:
        return {"back": back, "text": None, "contrast": 1.0, "cap": 0, "glyph": "-", "foreign": 1.0}
    ahead = tuple(median([p[i] for p in core]) for i in range(3))
    # Height: the rows of the measured glyph's columns where the text covers at least half a pixel.
    (gx0, gy0, gx1, gy1), what = measured_glyph(label["text"], glyphs)
    rows = [y for x, y, p in picture.box(gx0, gy0 - 3, gx1, gy1 + 3)
            if blend_place(p, back, ahead)[0] >= 0.5 and blend_place(p, back, ahead)[1] < FOREIGN_DISTANCE]
    cap = max(rows) - min(rows) + 1 if rows else 0
    # Anything else showing in the text's box: pixels off the blend of its two colours.
    box = list(picture.box(x0 - 2, y0 - 2, x1 + 2, y1 + 2))
    foreign = sum(1 for _, _, p in box if blend_place(p, back, ahead)[1] > FOREIGN_DISTANCE) / len(box)
    return {"back": back, "text": ahead, "contrast": contrast(ahead, back), "cap": cap, "glyph": what,
            "foreign": foreign}


def main():
    args = sys.argv[1:]
    picture_path, labels_path, shape, scene = args[:4]
    world = "--world" in args
    just_needed = "--just-needed" in args
    needs = [a.split("=", 1) for i, a in enumerate(args) if i > 0 and args[i - 1] == "--need"]
    picture = Picture(picture_path)
    labels = json.load(open(labels_path))
    least = max(LEAST_PIXELS, LEAST_SHARE * min(picture.width, picture.height))
    failures = []
    found = set()
    for label in labels:
        if label["world"] and not world:
            continue
        # A text wholly off the picture is not shown.
        if not any(g[2] > 0 and g[0] < picture.width and g[3] > 0 and g[1] < picture.height
                   for g in label["glyphs"]):
            continue
        needed = False
        for i, (name, pattern) in enumerate(needs):
            if label["name"] == name and fnmatch.fnmatchcase(label["text"], pattern):
                found.add(i)
                needed = True
        if just_needed and not needed:
            continue
        m = measure(picture, label)
        if m is None:
            continue
        problems = []
        off = [g for g in label["glyphs"] if g[0] < -EDGE_SLACK or g[1] < -EDGE_SLACK or
               g[2] > picture.width + EDGE_SLACK or g[3] > picture.height + EDGE_SLACK]
        if off:
            problems.append(f"{len(off)} of its glyphs run off the picture")
        if m["cap"] < least:
            problems.append(f"{m['cap']} px high, below {least:.1f}")
        if m["contrast"] < LEAST_CONTRAST:
            problems.append(f"contrast {m['contrast']:.2f}:1")
        if m["foreign"] > MOST_FOREIGN:
            problems.append(f"{m['foreign']:.1%} of its box shows something else")
        print(f"{shape:>9} {scene:<5} {label['name']:<14} {label['text']!r:<14} height {m['cap']:>3} px "
              f"(of {m['glyph']}; at least {least:.1f})  contrast {m['contrast']:5.2f}:1  "
              f"text {m['text']} on {m['back']}  other {m['foreign']:.1%}"
              f"  {'ok' if not problems else 'FAILS: ' + '; '.join(problems)}")
        if problems:
            failures.append(f"{label['name']} {label['text']!r}: " + "; ".join(problems))
    for i, (name, pattern) in enumerate(needs):
        if i not in found:
            failures.append(f"no text {name} reading {pattern!r} is drawn")
    if failures:
        print(f"{shape} {scene}: " + " | ".join(failures))
        return 1
    print(f"{shape} {scene}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
