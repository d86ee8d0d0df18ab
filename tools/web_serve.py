#!/usr/bin/env python3
"""Serves the web build's folder (build-web) over HTTP for a browser: tools/web_serve.py DIR.

Only the page's own files are served (tanker-run.*, recast-navigation.wasm.*), with the right types
for WebAssembly and modules; everything else in the folder (the libraries' sources and builds) is
not. Listens on 127.0.0.1 unless --host says otherwise.
"""

import argparse
import functools
import http.server
import os
import re
import sys

SERVED = re.compile(r"^/(tanker-run\.(html|js|wasm|data)|recast-navigation\.wasm\.(js|wasm))$")


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/":
            self.send_response(302)
            self.send_header("Location", "/tanker-run.html")
            self.end_headers()
            return
        if not SERVED.match(path):
            self.send_error(404)
            return
        super().do_GET()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("TANKER_SERVE_LOG"):
            super().log_message(fmt, *args)


def make_server(directory, host, port):
    """An HTTP server for DIR on host:port (port 0: any free one); .server_address tells which."""
    handler = functools.partial(PageHandler, directory=directory)
    return http.server.ThreadingHTTPServer((host, port), handler)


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
