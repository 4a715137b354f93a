#!/usr/bin/env python3
"""Lays out the page's folder from a build: the game's three files under names that carry a part of
their SHA-256 checksum (jelly.<hash>.js, .wasm, .data), the page and its service worker with every
file's name, size and checksum written in, the app manifest and its icons, and beside each file that
compresses a gzip copy (.gz) and, where the brotli tool is installed, a brotli copy (.br).

    web/package.py BUILD_FOLDER PAGE_FOLDER

The page checks each download against its size and checksum before use; the service worker keeps only
files that match them. The folder is emptied first, so it never holds an older build's files.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PARTS = ("js", "wasm", "data")
# The page's own files, copied as they are (the page and the worker are written below).
STATIC = ("manifest.webmanifest", "icon-192.png", "icon-512.png")
COMPRESSED = (".js", ".wasm", ".data", ".html", ".webmanifest")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    build, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if os.path.isdir(path):
            shutil.rmtree(path)
        else:
            os.remove(path)

    files = {}
    for part in PARTS:
        with open(os.path.join(build, f"jelly.{part}"), "rb") as f:
            content = f.read()
        digest = hashlib.sha256(content).hexdigest()
        name = f"jelly.{digest[:12]}.{part}"
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)
        files[part] = {"name": name, "size": len(content), "sha256": digest}
    listing = json.dumps(files, sort_keys=True)
    build_id = hashlib.sha256(listing.encode()).hexdigest()[:12]

    def fill(template, target, extra=None):
        with open(os.path.join(HERE, template), encoding="utf-8") as f:
            text = f.read()
        text, count = re.subn(r"/\*@FILES@\*/\{[^;]*\}", lambda _: listing, text)
        if count != 1:
            raise SystemExit(f"web/{template} has no /*@FILES@*/ list to fill in")
        for key, value in (extra or {}).items():
            text = text.replace(key, value)
        with open(os.path.join(out, target), "w", encoding="utf-8") as f:
            f.write(text)

    fill("index.html", "index.html")
    fill("sw.js", "sw.js", {"@BUILD@": build_id})
    for name in STATIC:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(out, name))

    brotli = shutil.which("brotli")
    for name in sorted(os.listdir(out)):
        if not name.endswith(COMPRESSED):
            continue
        path = os.path.join(out, name)
        subprocess.run(["gzip", "-9", "-k", "-n", "-f", path], check=True)
        if brotli:
            subprocess.run([brotli, "-q", "11", "-k", "-f", path], check=True)
    total = sum(files[part]["size"] for part in PARTS)
    print(f"==> build {build_id}: {total} bytes to download "
          + ", ".join(f"{files[part]['name']} {files[part]['size']}" for part in PARTS))
    for suffix in (".gz", ".br"):
        packed = sum(os.path.getsize(os.path.join(out, files[part]["name"] + suffix)) for part in PARTS
                     if os.path.exists(os.path.join(out, files[part]["name"] + suffix)))
        if packed:
            print(f"==> {packed} bytes as {suffix} copies")


if __name__ == "__main__":
    main()
