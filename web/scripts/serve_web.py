#!/usr/bin/python3
"""Serves the game's web page as a web server would (web/scripts/play_web.sh runs it).

    serve_web.py DIR [--bind ADDRESS] [--port N]

Every file with its proper type (the wasm as application/wasm, which the browser needs to
compile it while it downloads; the manifest as application/manifest+json), gzip-compressed
for a browser that takes it (all but the PNGs, which are compressed already), and marked
"no-cache": the browser asks again each time, and the page's service worker is what keeps the
game for offline starts. The browser test uses the same server (make_server) and reads what
it sent: the requests and the bytes.
"""

import argparse
import functools
import gzip
import http.server
import os
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
COMPRESSED_ALREADY = {".png"}


class Served:
    """What the server sent: (path, bytes on the wire, status) per answered request. Shared by
    the handler's threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.gzipped = {}  # (path, mtime, size) -> the gzip bytes, made once

    def add(self, path, sent, status):
        with self.lock:
            self.requests.append((path, sent, status))

    def take(self):
        """The requests since the last take."""
        with self.lock:
            taken, self.requests = self.requests, []
        return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, served, root, **kwargs):
        self.served = served
        self.root = root
        super().__init__(*args, directory=root(), **kwargs)

    def log_message(self, *args):
        pass

    def send_response(self, code, message=None):
        self.code = code
        super().send_response(code, message)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_HEAD(self):
        self.directory = self.root()
        super().do_HEAD()

    def do_GET(self):
        # The folder of the moment the request came, not of when its connection was opened
        # (a browser opens connections ahead).
        self.directory = self.root()
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path):
            return self.counted(super().do_GET)
        ext = os.path.splitext(path)[1].lower()
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or ext in COMPRESSED_ALREADY or ext not in TYPES:
            return self.counted(super().do_GET)
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        with self.served.lock:
            body = self.served.gzipped.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), compresslevel=9, mtime=0)
            with self.served.lock:
                self.served.gzipped[key] = body
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.served.add(self.path, len(body), 200)

    def counted(self, serve):
        wrote = [0]
        write = self.wfile.write

        def counting(data):
            wrote[0] += len(data)
            return write(data)

        self.wfile.write = counting
        try:
            serve()
        finally:
            self.wfile.write = write
            self.served.add(self.path, wrote[0], getattr(self, "code", None))


def make_server(folder, bind="127.0.0.1", port=0):
    """A threading server of FOLDER; returns (server, served). server.root names the folder
    served and may be changed while it runs (a new build put in place)."""
    served = Served()
    state = {"root": os.path.abspath(folder)}
    handler = functools.partial(Handler, served=served, root=lambda: state["root"])
    server = http.server.ThreadingHTTPServer((bind, port), handler)
    server.daemon_threads = True
    server.set_root = lambda folder: state.update(root=os.path.abspath(folder))
    return server, served


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server, _ = make_server(args.folder, args.bind, args.port)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
