#!/usr/bin/env python3
"""Draws the game's interface pictures and synthesises its sounds into assets/.

Everything here is made from code, so the assets can be rebuilt and changed by anyone:
    python3 scripts/make-assets.py
    python3 scripts/make-assets.py --web-icons    # only the web page's icons, into web/
Only the standard library is used (PNG and WAV are written by hand); the video clips are drawn by
make-video.py and encoded by the ffmpeg tool.
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in 0..1, sampled 4x4 per pixel for smooth edges."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = pixel((x + (sx + 0.5) / 4) / width, (y + (sy + 0.5) / 4) / height)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / 16
            if a > 0:
                rgb = [min(255, round(255 * c / acc[3])) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            rows.extend(rgb + [round(255 * a)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coin(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.46:
        return CLEAR
    gold, dark = (1.0, 0.80, 0.20, 1), (0.85, 0.55, 0.05, 1)
    if d > 0.38:
        return dark
    shine = max(0.0, 1 - math.hypot(u - 0.38, v - 0.36) / 0.3)
    return mix(gold, (1, 0.97, 0.75, 1), shine * 0.7)


def gem(u, v):
    x, y = abs(u - 0.5), v - 0.5
    top = y < -0.12
    inside = (x + abs(y + 0.12) * 1.1 < 0.42) if top else (x < 0.42 * (1 - (y + 0.12) / 0.5) and y < 0.38)
    if not inside:
        return CLEAR
    base = (0.25, 0.65, 1.0, 1) if (u < 0.5) == top else (0.15, 0.45, 0.9, 1)
    return mix(base, (0.85, 0.95, 1, 1), 0.35 if top else 0.0)


def disc(u, v):
    """The round, dark, see-through backing of the corner switches."""
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.48:
        return CLEAR
    if d > 0.44:
        return (1, 1, 1, 0.55)
    return (0.10, 0.08, 0.22, 0.55)


def speaker(u, v, on):
    white = (1, 1, 1, 1)
    # The icon is drawn a little smaller than the disc behind it.
    x, y = 0.5 + (u - 0.5) / 0.7, 0.5 + (v - 0.5) / 0.7
    body = (0.18 < x < 0.34 and 0.38 < y < 0.62) or (0.34 <= x < 0.52 and abs(y - 0.5) < (x - 0.34) * 1.2 + 0.12)
    if body:
        return white
    d = math.hypot(x - 0.45, y - 0.5)
    if on and x > 0.56 and any(abs(d - r) < 0.035 for r in (0.2, 0.32)) and abs(y - 0.5) < (x - 0.45) * 1.1:
        return white
    if not on and abs(abs(x - 0.72) - abs(y - 0.5)) < 0.04 and abs(x - 0.72) < 0.14:
        return (1, 0.35, 0.35, 1)
    return disc(u, v)


def phone(u, v, on):
    white = (1, 1, 1, 1)
    x, y = 0.5 + (u - 0.5) / 0.7, 0.5 + (v - 0.5) / 0.7
    inside = 0.36 < x < 0.64 and 0.2 < y < 0.8
    screen = 0.40 < x < 0.60 and 0.27 < y < 0.70
    if inside and not screen:
        return white
    if on and (abs(x - 0.26) < 0.025 or abs(x - 0.74) < 0.025) and 0.35 < y < 0.65:
        return white
    if not on and abs(abs(x - 0.5) - abs(y - 0.5)) < 0.035 and abs(x - 0.5) < 0.3:
        return (1, 0.35, 0.35, 1)
    return disc(u, v)


def rounded(width, height, radius, inside_colour, edge=None, edge_width=0.0, lip=0.0, shine=0.0):
    """A rounded rectangle measured in pixels, so its corners stay round when the picture is drawn in
    nine pieces. `lip` darkens a band at the bottom (a pressable button's thickness), `shine` lightens
    the top half."""
    def draw(u, v):
        px, py = u * width, v * height
        dx = max(abs(px - width / 2) - (width / 2 - radius), 0)
        dy = max(abs(py - height / 2) - (height / 2 - radius), 0)
        d = math.hypot(dx, dy)
        if d > radius:
            return CLEAR
        colour = inside_colour
        if lip > 0 and py > height - lip:
            colour = mix(colour, (0, 0, 0, colour[3]), 0.28)
        elif shine > 0 and py < height / 2:
            colour = mix(colour, (1, 1, 1, colour[3]), shine * (1 - py / (height / 2)))
        if edge is not None and d > radius - edge_width:
            colour = edge
        return colour
    return draw


def segment_distance(px, py, ax, ay, bx, by):
    """How far the point is from the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - dx * t, py - ay - dy * t)


def capsule(ax, ay, bx, by, r):
    return lambda px, py: segment_distance(px, py, ax, ay, bx, by) - r


def box(x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def distance(px, py):
        qx, qy = abs(px - cx) - hw, abs(py - cy) - hh
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return distance


def hand(pressed):
    """A cartoon hand pointing up with its index finger, in a blue cuff, on a 128-pixel square; the
    fingertip touches the point (50, 16) (pixels from the top-left), which the pressing hand rings, its
    finger bent down. Shapes are listed front first and each has a dark outline."""
    skin, shade, outline = (1.0, 0.84, 0.68, 1), (0.95, 0.72, 0.55, 1), (0.30, 0.17, 0.10, 1)
    nail = (1.0, 0.93, 0.86, 1)
    cuff, cuff_shade = (0.30, 0.55, 0.95, 1), (0.20, 0.40, 0.80, 1)
    drop = 4 if pressed else 0
    tip = 34 if pressed else 26
    shapes = [
        (capsule(50, tip + 2, 50, tip + 6, 5), nail),  # the nail, on the finger's end
        (capsule(50, tip, 50, 72 + drop, 10), skin),  # the index finger
        (capsule(40, 92 + drop, 27, 75 + drop, 9), skin),  # the thumb
        (capsule(65, 66 + drop, 91, 66 + drop, 8), shade),  # the folded fingers
        (capsule(65, 81 + drop, 93, 81 + drop, 8), shade),
        (capsule(65, 96 + drop, 91, 96 + drop, 8), shade),
        (box(38, 58 + drop, 98, 112 + drop, 16), skin),  # the palm
        (box(44, 108 + drop, 96, 126, 4), cuff),  # the cuff
    ]
    width = 2.6

    def draw(u, v):
        px, py = u * 128, v * 128
        for distance, colour in shapes:
            d = distance(px, py)
            if d < 0:
                if colour is nail:
                    return nail if d < -1.2 else shade
                if colour is cuff and d > -6 and py > 120:
                    return cuff_shade
                return outline if d > -width else colour
        if pressed:
            ring = abs(math.hypot(px - 50, py - 16) - 12)
            if ring < 2.2:
                return (1.0, 0.70, 0.15, 1)
            if ring < 3.4:
                return (1.0, 0.70, 0.15, 0.45)
        return CLEAR
    return draw


def pictures():
    out = os.path.join(ROOT, "Sprites")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "Coin.png"), 64, 64, coin)
    write_png(os.path.join(out, "Gem.png"), 64, 64, gem)
    write_png(os.path.join(out, "SoundOn.png"), 96, 96, lambda u, v: speaker(u, v, True))
    write_png(os.path.join(out, "SoundOff.png"), 96, 96, lambda u, v: speaker(u, v, False))
    write_png(os.path.join(out, "VibrateOn.png"), 96, 96, lambda u, v: phone(u, v, True))
    write_png(os.path.join(out, "VibrateOff.png"), 96, 96, lambda u, v: phone(u, v, False))
    # Buttons and panels are drawn in nine pieces: corners of 32 pixels (buttons) and 40 (panel, pill 24).
    write_png(os.path.join(out, "ButtonGreen.png"), 96, 96,
              rounded(96, 96, 30, (0.30, 0.78, 0.35, 1), lip=12, shine=0.25))
    write_png(os.path.join(out, "ButtonOrange.png"), 96, 96,
              rounded(96, 96, 30, (1.0, 0.60, 0.20, 1), lip=12, shine=0.25))
    write_png(os.path.join(out, "Panel.png"), 112, 112,
              rounded(112, 112, 38, (1, 1, 1, 1), edge=(0.80, 0.78, 0.92, 1), edge_width=5))
    write_png(os.path.join(out, "Pill.png"), 64, 64, rounded(64, 64, 24, (0.10, 0.08, 0.22, 0.6)))
    # The tutorial's pointing hand, open and pressing; its fingertip is at 39% across, 12.5% down.
    write_png(os.path.join(out, "HandOpen.png"), 128, 128, hand(False))
    write_png(os.path.join(out, "HandPress.png"), 128, 128, hand(True))


def web_icon(u, v):
    """The web page's app icon: a glossy red jelly on the page's dark purple, its shape inside the
    middle 80 % so that launchers may cut the square to a circle."""
    background = mix((0.16, 0.14, 0.27, 1), (0.26, 0.20, 0.40, 1), v)
    # The jelly: a dome, flat below, with two eyes and a shine.
    x, y = (u - 0.5) / 0.3, (v - 0.56) / 0.26
    if y < 0:
        inside = x * x + y * y < 1
    else:  # the sides straight down, the lower corners rounded
        inside = abs(x) < 1 and y < 0.55 and (y < 0.3 or abs(x) < 0.75 or (abs(x) - 0.75) ** 2 + (y - 0.3) ** 2 < 0.0625)
    if not inside:
        return background
    red, deep = (0.96, 0.26, 0.32, 1), (0.72, 0.10, 0.20, 1)
    colour = mix(red, deep, max(0.0, min(1.0, (y + 1) / 1.6)))
    for ex in (-0.35, 0.35):
        if math.hypot(x - ex, (y - 0.05) * 0.8) < 0.13:
            return (0.12, 0.08, 0.14, 1)
    if math.hypot((x + 0.42) / 1.4, y + 0.55) < 0.17:
        return mix(colour, (1, 1, 1, 1), 0.75)
    return colour


def web_icons():
    """The web page's icons (web/icon-192.png, web/icon-512.png), named by its app manifest."""
    out = os.path.join(ROOT, "..", "web")
    for size in (192, 512):
        write_png(os.path.join(out, f"icon-{size}.png"), size, size, web_icon)


def candy(colour):
    """A round, glossy sweet in `colour`, with a darker rim and a white shine at the top left."""
    dark = mix(colour, (0, 0, 0, 1), 0.35)
    def draw(u, v):
        d = math.hypot(u - 0.5, v - 0.5)
        if d > 0.47:
            return CLEAR
        if d > 0.41:
            return dark
        shine = math.hypot(u - 0.36, v - 0.33)
        if shine < 0.11:
            return mix(colour, (1, 1, 1, 1), 0.75 * (1 - shine / 0.11) + 0.1)
        return mix(colour, dark, max(0.0, (d - 0.2) / 0.3))
    return draw


def arrow(u, v):
    """A thick arrow pointing down: a shaft over a wide head, orange with a dark edge."""
    inside, edge = (1.0, 0.70, 0.15, 1), (0.45, 0.22, 0.05, 1)
    def shape(grow):
        shaft = abs(u - 0.5) < 0.14 + grow and 0.06 - grow < v < 0.55 + grow
        head = v > 0.5 - grow and v < 0.96 + grow and abs(u - 0.5) < (0.96 - v) * 0.85 + grow
        return shaft or head
    if shape(0):
        return inside
    if shape(0.04):
        return edge
    return CLEAR


def sample_pictures():
    """The tutorial samples' pictures: the four candies and the arrow their tutorials point with."""
    out = os.path.join(ROOT, "Sprites")
    os.makedirs(out, exist_ok=True)
    for name, colour in (("Blue", (0.16, 0.42, 0.95, 1)), ("Red", (0.93, 0.18, 0.22, 1)),
                         ("Green", (0.20, 0.78, 0.30, 1)), ("Purple", (0.60, 0.25, 0.82, 1))):
        write_png(os.path.join(out, "Candy" + name + ".png"), 96, 96, candy(colour))
    write_png(os.path.join(out, "TutorialArrow.png"), 96, 96, arrow)


def blob_sound():
    """A soft, wet 'blop': a sine sweeping down with a quick attack and a short decay."""
    rate, seconds = 44100, 0.22
    samples = []
    phase = 0.0
    for i in range(int(rate * seconds)):
        t = i / rate
        freq = 520 * math.exp(-t * 9) + 140
        phase += 2 * math.pi * freq / rate
        envelope = min(1.0, t / 0.006) * math.exp(-t * 18)
        wobble = 1 + 0.15 * math.sin(2 * math.pi * 31 * t)
        samples.append(int(max(-1, min(1, 0.8 * envelope * wobble * math.sin(phase))) * 32767))
    out = os.path.join(ROOT, "Sounds")
    os.makedirs(out, exist_ok=True)
    with wave.open(os.path.join(out, "Blob.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def write_sound(name, seconds, sample, rate=44100):
    """Writes Sounds/<name>.wav, 16-bit mono, from sample(t) in -1..1 (clipped)."""
    frames = [int(max(-1.0, min(1.0, sample(i / rate))) * 32767) for i in range(int(rate * seconds))]
    out = os.path.join(ROOT, "Sounds")
    os.makedirs(out, exist_ok=True)
    with wave.open(os.path.join(out, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(frames), *frames))


def bell(t, start, freq, length, level):
    """One soft bell note from `start`: a sine with a faint octave, quick attack, ringing decay."""
    u = t - start
    if u < 0 or u > length:
        return 0.0
    envelope = min(1.0, u / 0.004) * math.exp(-u * 6.5)
    tone = math.sin(2 * math.pi * freq * u) + 0.25 * math.sin(4 * math.pi * freq * u)
    return level * envelope * tone


def win_sound():
    """A rising major arpeggio, C E G and the high C held a little longer."""
    notes = [(0.00, 523.25), (0.11, 659.25), (0.22, 783.99), (0.33, 1046.5)]
    write_sound("Win", 1.2, lambda t: sum(bell(t, s, f, 0.9, 0.42) for s, f in notes))


def lose_sound():
    """Two falling, muffled notes with a slow wobble: a sad 'uh-oh'."""

    def sample(t):
        value = 0.0
        for start, freq in ((0.0, 392.0), (0.28, 293.66)):
            u = t - start
            if 0 <= u < 0.6:
                bend = freq * (1 - 0.06 * u) * (1 + 0.01 * math.sin(2 * math.pi * 6 * u))
                envelope = min(1.0, u / 0.01) * math.exp(-u * 4.5)
                value += 0.5 * envelope * (math.sin(2 * math.pi * bend * u) + 0.3 * math.sin(6 * math.pi * bend * u))
        return value

    write_sound("Lose", 0.9, sample)


def button_sound():
    """A short, dry click with a little pitch: the press of a button."""
    write_sound("Button", 0.07,
                lambda t: 0.6 * math.exp(-t * 70) * math.sin(2 * math.pi * (1400 - 5000 * t) * t))


def no_room_sound():
    """A low double buzz: the drop found no room."""

    def sample(t):
        u = t % 0.14
        if u > 0.1:
            return 0.0
        envelope = min(1.0, u / 0.005) * (1 - u / 0.1)
        square = 1.0 if math.sin(2 * math.pi * 150 * t) > 0 else -1.0
        return 0.28 * envelope * (0.6 * square + 0.4 * math.sin(2 * math.pi * 150 * t))

    write_sound("NoRoom", 0.28, sample)


def coin_sound():
    """A bright two-note chime, the coin counter ticking up."""
    write_sound("Coin", 0.35, lambda t: bell(t, 0, 1318.5, 0.1, 0.3) + bell(t, 0.06, 1975.5, 0.3, 0.3))


def pick_sound():
    """A short, soft 'plip' rising in pitch: a jelly lifted into the hand."""

    def sample(t):
        freq = 380 + 900 * (1 - math.exp(-t * 40))
        envelope = min(1.0, t / 0.004) * math.exp(-t * 45)
        return 0.55 * envelope * math.sin(2 * math.pi * freq * t)

    write_sound("Pick", 0.09, sample)


def feedback_sounds():
    win_sound()
    lose_sound()
    button_sound()
    no_room_sound()
    coin_sound()
    pick_sound()


def mask_shapes():
    """The cut-out mask's hole: a white rounded rectangle, drawn in nine pieces with corners of 32
    pixels; only its opaque part counts, so the hole's corners are round."""
    out = os.path.join(ROOT, "Sprites")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "MaskShape.png"), 96, 96, rounded(96, 96, 30, (1, 1, 1, 1)))


# The colour-blind aid's symbols, one for each of the nine colours the levels use; the rest of the 24
# colours take them again in turn. Each is a signed distance from its edge (negative inside) over the
# picture's square, u and v from -1 to 1.
def _polygon_distance(x, y, points):
    inside = False
    best = 1e9
    for i in range(len(points)):
        ax, ay = points[i - 1]
        bx, by = points[i]
        best = min(best, segment_distance(x, y, ax, ay, bx, by))
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -best if inside else best


def _star_points(arms, outer, inner, turn=0.0):
    points = []
    for k in range(arms * 2):
        r = outer if k % 2 == 0 else inner
        a = turn + math.pi * k / arms - math.pi / 2
        points.append((r * math.cos(a), r * math.sin(a)))
    return points


SHAPES = {
    "Circle": lambda x, y: math.hypot(x, y) - 0.62,
    "Triangle": lambda x, y: _polygon_distance(x, y, [(0, -0.72), (0.74, 0.58), (-0.74, 0.58)]),
    "Square": lambda x, y: max(abs(x), abs(y)) - 0.54,
    "Diamond": lambda x, y: (abs(x) + abs(y) - 0.76) / math.sqrt(2),
    "Star": lambda x, y: _polygon_distance(x, y, _star_points(5, 0.78, 0.34)),
    "Cross": lambda x, y: min(capsule(-0.5, -0.5, 0.5, 0.5, 0.17)(x, y), capsule(-0.5, 0.5, 0.5, -0.5, 0.17)(x, y)),
    "Heart": lambda x, y: min(math.hypot(x + 0.3, y + 0.22) - 0.36, math.hypot(x - 0.3, y + 0.22) - 0.36,
                              _polygon_distance(x, y, [(-0.62, -0.05), (0.62, -0.05), (0, 0.72)])),
    "Ring": lambda x, y: abs(math.hypot(x, y) - 0.5) - 0.15,
    "Bar": lambda x, y: max(abs(x) - 0.74, abs(y) - 0.2),
}


def symbol(distance):
    """A white symbol with a dark edge, so it reads on light colours (yellow) as on dark ones."""
    def draw(u, v):
        d = distance(u * 2 - 1, v * 2 - 1)
        if d <= 0:
            return (1, 1, 1, 1)
        if d < 0.1:
            return (0.12, 0.10, 0.20, 0.85)
        return CLEAR
    return draw


def shapes_switch(u, v, on):
    """The title screen's switch of the symbols: a small triangle over a circle and a square, struck
    through while off."""
    x, y = (u - 0.5) / 0.34, (v - 0.5) / 0.34
    parts = (SHAPES["Triangle"]((x + 0.0) / 0.5, (y + 0.55) / 0.5), SHAPES["Circle"]((x + 0.6) / 0.5, (y - 0.5) / 0.5),
             SHAPES["Square"]((x - 0.6) / 0.5, (y - 0.5) / 0.5))
    if not on and abs(abs(x) - abs(y)) < 0.12 and math.hypot(u - 0.5, v - 0.5) < 0.4 and x * y < 0:
        return (1, 0.35, 0.35, 1)
    if min(parts) <= 0:
        return (1, 1, 1, 1)
    return disc(u, v)


def shape_pictures():
    out = os.path.join(ROOT, "Sprites")
    os.makedirs(out, exist_ok=True)
    for name, distance in SHAPES.items():
        write_png(os.path.join(out, "Shape" + name + ".png"), 64, 64, symbol(distance))
    write_png(os.path.join(out, "ShapesOn.png"), 96, 96, lambda u, v: shapes_switch(u, v, True))
    write_png(os.path.join(out, "ShapesOff.png"), 96, 96, lambda u, v: shapes_switch(u, v, False))


def videos():
    """The video clips are encoded by Debian's ffmpeg tool, from frames drawn by make-video.py."""
    import subprocess
    import sys
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-video.py")],
                   check=True)


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["--web-icons"]:  # only the web page's icons
        web_icons()
        sys.exit(0)
    web_icons()
    pictures()
    sample_pictures()
    blob_sound()
    feedback_sounds()
    mask_shapes()
    shape_pictures()
    videos()
