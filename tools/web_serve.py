#!/usr/bin/env python3
"""Serves the web build's folder (build-web) over HTTP for a browser: tools/web_serve.py DIR.

Only the page's own files are served (tanker-run.*, its icons, manifest and service worker,
recast-navigation.wasm.*), with the right types for WebAssembly (so that the browser compiles it while
it streams in), modules and the manifest; everything else in the folder (the libraries' sources and
builds) is not. A file with a precompressed copy beside it (FILE.br, FILE.gz, written by
tools/web_pack.py) is sent compressed to a browser that accepts it, with Content-Encoding and
Vary: Accept-Encoding. Listens on 127.0.0.1 unless --host says otherwise.
"""

import argparse
import email.utils
import functools
import http.server
import os
import re
import sys

SERVED = re.compile(r"^/(tanker-run\.(html|js|wasm|data|webmanifest)|tanker-run-(sw\.js|192\.png|512\.png)|"
                    r"recast-navigation\.wasm\.(js|wasm))$")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# Brotli first: smaller than gzip, and every current browser takes it.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings a request's Accept-Encoding allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            out.add(fields[0].lower())
    return out


class PageHandler(http.server.BaseHTTPRequestHandler):
    def __init__(self, *args, directory, **kwargs):
        self.directory = directory
        super().__init__(*args, **kwargs)

    def do_GET(self):
        self.respond(send_body=True)

    def do_HEAD(self):
        self.respond(send_body=False)

    def respond(self, send_body):
        path = self.path.split("?", 1)[0]
        if path == "/":
            self.send_response(302)
            self.send_header("Location", "/tanker-run.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if not SERVED.match(path):
            self.send_error(404)
            return
        name = path[1:]
        original = os.path.join(self.directory, name)
        if not os.path.isfile(original):
            self.send_error(404)
            return
        chosen, coding = original, None
        wanted = accepted(self.headers.get("Accept-Encoding"))
        for token, suffix in ENCODINGS:
            copy = original + suffix
            # Only a copy at least as new as its file: a stale one would serve the last build.
            if token in wanted and os.path.isfile(copy) and os.path.getmtime(copy) >= os.path.getmtime(original):
                chosen, coding = copy, token
                break
        size = os.path.getsize(chosen)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", email.utils.formatdate(os.path.getmtime(original), usegmt=True))
        # Always asked again (the service worker keeps the offline copy, by content hash).
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if not send_body:
            return
        with open(chosen, "rb") as f:
            while True:
                block = f.read(1 << 16)
                if not block:
                    break
                self.wfile.write(block)

    def log_message(self, fmt, *args):
        if os.environ.get("TANKER_SERVE_LOG"):
            super().log_message(fmt, *args)


def make_server(directory, host, port):
    """An HTTP server for DIR on host:port (port 0: any free one); .server_address tells which."""
    handler = functools.partial(PageHandler, directory=os.path.abspath(directory))
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    page = os.path.join(args.directory, "tanker-run.html")
    if not os.path.isfile(page):
        sys.exit(f"web_serve: no {page}; run make web first")
    server = make_server(args.directory, args.host, args.port)
    host, port = server.server_address[:2]
    print(f"Tanker Run at http://{host}:{port}/tanker-run.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
