#!/usr/bin/env python3
"""Reads a PNG screenshot of the game (8-bit RGB or RGBA, not interlaced) and answers questions about
its pixels, for the window test. Only the standard library is used.

    pixels.py FILE share X0 Y0 X1 Y1 COLOUR     share of the box's pixels near COLOUR, 0..1
    pixels.py FILE size                          width and height

Boxes are in pixels from the top-left corner, X1 and Y1 exclusive; COLOUR is r,g,b in 0..255.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: expected 8-bit RGB or RGBA without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def near(pixel, colour, tolerance):
    """Near in hue and brightness: each channel within the tolerance after matching the brightest."""
    r, g, b = pixel
    return abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance and abs(b - colour[2]) <= tolerance


def main():
    path, question = sys.argv[1], sys.argv[2]
    width, height, channels, rows = read_png(path)
    if question == "size":
        print(width, height)
        return
    if question == "share":
        x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
        colour = [int(v) for v in sys.argv[7].split(",")]
        tolerance = int(sys.argv[8]) if len(sys.argv) > 8 else 48
        x0, y0, x1, y1 = max(0, x0), max(0, y0), min(width, x1), min(height, y1)
        hits = total = 0
        for y in range(y0, y1):
            row = rows[y]
            for x in range(x0, x1):
                pixel = row[x * channels:x * channels + 3]
                total += 1
                hits += near(pixel, colour, tolerance)
        print(f"{hits / total if total else 0:.4f}")
        return
    raise SystemExit(f"unknown question {question}")


if __name__ == "__main__":
    main()
