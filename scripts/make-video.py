#!/usr/bin/env python3
"""Makes the video clips from frames drawn here, encoded by Debian's ffmpeg tool (nothing is downloaded).

    python3 scripts/make-video.py               the demonstration clip (assets/Videos/Demo.webm), the
                                                same frames in other formats for the tests, and a narrow
                                                clip (tests/data/video)
    python3 scripts/make-video.py --bench DIR   the clips of the decoding benchmark, 540 x 960, into DIR

The demonstration clip is four seconds of 25 frames a second, 180 x 320 pixels (portrait, as the panel
it plays in). Each second has its own flat colour, so that a test can tell from a pixel which second is
shown; a white square crosses the bottom of the picture once a second, so that it looks like a video.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")

WIDTH, HEIGHT, RATE, SECONDS = 180, 320, 25, 4
# One colour a second, far apart in every channel pair, as 8-bit RGB.
SEGMENT_COLOURS = [(220, 40, 40), (40, 180, 70), (40, 90, 220), (240, 200, 40)]
SQUARE = 24


def frame(index, width=WIDTH, height=HEIGHT):
    """One frame as packed RGB bytes, rows from the top."""
    colour = bytes(SEGMENT_COLOURS[(index // RATE) % len(SEGMENT_COLOURS)])
    row = colour * width
    # The square moves from the left edge to the right within each second, in the bottom band.
    step = index % RATE
    left = round(step * (width - SQUARE) / (RATE - 1))
    square_row = colour * left + b"\xff\xff\xff" * SQUARE + colour * (width - left - SQUARE)
    top = height - 2 * SQUARE
    rows = [square_row if top <= y < top + SQUARE else row for y in range(height)]
    return b"".join(rows)


def encode(out, codec_args, frames, width, height, rate):
    """Pipes raw RGB frames into ffmpeg; the settings make the same bytes on every run."""
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
               "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{width}x{height}", "-r", str(rate), "-i", "-",
               "-an", "-threads", "1", "-pix_fmt", "yuv420p", *codec_args,
               "-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1", out]
    with subprocess.Popen(command, stdin=subprocess.PIPE) as process:
        for picture in frames:
            process.stdin.write(picture)
        process.stdin.close()
        if process.wait() != 0:
            sys.exit(f"make-video: ffmpeg could not write {out}")


VP8 = ["-c:v", "libvpx", "-b:v", "300k", "-auto-alt-ref", "0", "-deadline", "good", "-cpu-used", "0"]
VP9 = ["-c:v", "libvpx-vp9", "-b:v", "300k", "-row-mt", "0", "-deadline", "good", "-cpu-used", "1"]
THEORA = ["-c:v", "libtheora", "-q:v", "7"]


def demo():
    count = RATE * SECONDS
    outputs = [
        (os.path.join(ROOT, "assets", "Videos", "Demo.webm"), VP8),
        (os.path.join(ROOT, "tests", "data", "video", "Demo-vp9.webm"), VP9),
        (os.path.join(ROOT, "tests", "data", "video", "Demo.ogv"), THEORA),
    ]
    for out, codec in outputs:
        os.makedirs(os.path.dirname(out), exist_ok=True)
        encode(out, codec, (frame(i) for i in range(count)), WIDTH, HEIGHT, RATE)
        print(f"make-video: {os.path.relpath(out, ROOT)} ({os.path.getsize(out)} bytes)")
    # 90 pixels wide: FFmpeg's converter writes past the end of pictures of such widths.
    out = os.path.join(ROOT, "tests", "data", "video", "Narrow.webm")
    encode(out, VP8, (frame(i, 90, 160) for i in range(10)), 90, 160, RATE)
    print(f"make-video: {os.path.relpath(out, ROOT)} ({os.path.getsize(out)} bytes)")


def bench(folder):
    """Two seconds of ffmpeg's own moving test picture with grain, 540 x 960 at 30 frames a second: far
    busier than the flat demonstration clip, so that decoding it costs what a real clip costs."""
    os.makedirs(folder, exist_ok=True)
    source = ["-f", "lavfi", "-i", "testsrc2=size=540x960:rate=30:duration=2,noise=alls=12:allf=t"]
    for name, codec in (("Bench540x960-vp8.webm", VP8[:-4] + ["-deadline", "realtime", "-cpu-used", "8"]),
                        ("Bench540x960-vp9.webm", VP9[:-4] + ["-deadline", "realtime", "-cpu-used", "8"])):
        out = os.path.join(folder, name)
        command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *source, "-an", "-threads", "1",
                   "-pix_fmt", "yuv420p", *codec, "-b:v", "2M", "-fflags", "+bitexact", "-flags:v",
                   "+bitexact", "-map_metadata", "-1", out]
        if subprocess.run(command).returncode != 0:
            sys.exit(f"make-video: ffmpeg could not write {out}")


if __name__ == "__main__":
    if shutil.which("ffmpeg") is None:
        sys.exit("make-video: the ffmpeg tool is needed (Debian package ffmpeg; scripts/install-deps.sh)")
    if len(sys.argv) == 3 and sys.argv[1] == "--bench":
        bench(sys.argv[2])
    elif len(sys.argv) == 1:
        demo()
    else:
        sys.exit(__doc__)
