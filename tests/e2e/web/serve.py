#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1, as a plain web server does, and under /fault/KIND/ the same
folder with one file served wrong, as real networks and servers do:

    missing-data    jelly.*.data answers 404
    cut-data        jelly.*.data stops after its first 7.8 %, the connection closed mid-file
    short-data      jelly.*.data is its first 800 KB only, served as if complete
    flipped-data    jelly.*.data with 2,000 bytes flipped, at the right size
    flipped-wasm    jelly.*.wasm with 2,000 bytes flipped, at the right size
    once-missing-data  jelly.*.data answers 404 once, then is served whole

    serve.py FOLDER PORT
"""
import http.server
import os
import random
import re
import sys
import threading

FOLDER, PORT = sys.argv[1], int(sys.argv[2])
served_once = set()
lock = threading.Lock()


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=FOLDER, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        match = re.match(r"^/fault/([a-z-]+)(/.*)$", self.path)
        if not match:
            return super().do_GET()
        kind, rest = match.groups()
        self.path = rest
        target = "wasm" if kind.endswith("wasm") else "data"
        name = rest.split("?")[0].lstrip("/")
        if not re.fullmatch(r"jelly(\.[0-9a-f]+)?\." + target, name):
            return super().do_GET()
        with open(os.path.join(FOLDER, name), "rb") as f:
            content = f.read()
        if kind == "once-missing-data":
            with lock:
                first = kind not in served_once
                served_once.add(kind)
            if first:
                return self.send_error(404)
            return super().do_GET()
        if kind == "missing-data":
            return self.send_error(404)
        length = len(content)
        if kind == "short-data":
            content = content[:800 * 1024]
            length = len(content)
        elif kind.startswith("flipped"):
            damaged = bytearray(content)
            for at in random.Random(5).sample(range(len(damaged)), 2000):
                damaged[at] ^= 0xFF
            content = bytes(damaged)
        elif kind == "cut-data":
            content = content[:int(len(content) * 0.078)]
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(content)
        self.wfile.flush()
        if kind == "cut-data":
            self.close_connection = True
            self.connection.shutdown(2)


http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler).serve_forever()
