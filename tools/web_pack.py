#!/usr/bin/env python3
"""Finishes the web build's folder for delivery: tools/web_pack.py BUILD_WEB_DIR (the build runs it).

Writes, beside the page's files:
- the icons tanker-run-192.png and tanker-run-512.png, drawn here after packaging/tanker-run.svg;
- the web app manifest tanker-run.webmanifest (installable, full screen, landscape);
- the service worker tanker-run-sw.js, which keeps this build's files by their content hashes, so
  that a second visit starts offline and a new build replaces the old files whole;
- precompressed copies of every text and binary file: FILE.gz (gzip -9) and FILE.br (Brotli 11),
  made again only when the file changed. tools/web_serve.py sends them with Content-Encoding.
"""

import gzip
import hashlib
import json
import math
import os
import struct
import sys
import zlib

try:
    import brotli  # Debian's python3-brotli (scripts/setup --web installs it)
except ImportError:
    brotli = None

# The page's files, served and kept offline; the generated ones are added below.
PAGE_FILES = ["tanker-run.html", "tanker-run.js", "tanker-run.wasm", "tanker-run.data",
              "recast-navigation.wasm.js", "recast-navigation.wasm.wasm"]
ICON_SIZES = (192, 512)
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")
THEME = "#1d3b73"
BACKGROUND = "#0d1424"


# --- the icon -------------------------------------------------------------------------------------
# The desktop icon's shapes on its 128-unit grid, painted in order: an orange tanker truck with a red
# cab on a road, on a rounded sky tile (everything is kept inside the tile).

def colour(hex_code, alpha=1.0):
    return (int(hex_code[1:3], 16) / 255, int(hex_code[3:5], 16) / 255, int(hex_code[5:7], 16) / 255, alpha)


def rounded(x, y, w, h, r):
    return ("rounded", x, y, w, h, r)


def circle(cx, cy, r):
    return ("circle", cx, cy, r)


def polygon(points):
    return ("polygon", points)


def inset(points, d):
    """A convex polygon (clockwise on screen) moved in by d on every side (out for d < 0)."""
    n = len(points)
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        length = math.hypot(ex, ey)
        nx, ny = -ey / length, ex / length  # inward for a clockwise polygon with y down
        lines.append((x0 + nx * d, y0 + ny * d, ex, ey))
    out = []
    for i in range(n):
        ax, ay, adx, ady = lines[i - 1]
        bx, by, bdx, bdy = lines[i]
        det = adx * bdy - ady * bdx
        t = ((bx - ax) * bdy - (by - ay) * bdx) / det
        out.append((ax + adx * t, ay + ady * t))
    return out


CAB = [(86, 50), (102, 50), (116, 66), (116, 84), (86, 84)]
TILE = rounded(4, 4, 120, 120, 24)
SHAPES = [
    (TILE, colour("#7fb2e5")),
    (rounded(4, 88, 120, 36, 0), colour("#3a3d42")),
    *[(rounded(4 + 18 * i, 98.5, min(10, 120 - 18 * i), 3, 0), colour("#e6e2d6")) for i in range(7)],
    (rounded(12.5, 42.5, 73, 39, 19.5), colour("#8a4b10")),
    (rounded(15.5, 45.5, 67, 33, 16.5), colour("#f08a24")),
    (rounded(22, 56, 54, 6, 3), colour("#ffffff", 0.7)),
    (rounded(44, 36, 10, 10, 2), colour("#9aa0a6")),
    (polygon(inset(CAB, -1.5)), colour("#7a1a14")),
    (polygon(inset(CAB, 1.5)), colour("#d8342a")),
    (polygon([(92, 55), (100, 55), (109, 66), (92, 66)]), colour("#cfe6ff")),
    (rounded(10, 80, 106, 8, 2), colour("#2a2c30")),
    *[(circle(cx, 90, 10.5), colour("#bfc3c8")) for cx in (30, 56, 102)],
    *[(circle(cx, 90, 7.5), colour("#1d1e21")) for cx in (30, 56, 102)],
]


def span(shape, y):
    """The shape's [x0, x1) on the horizontal line y (grid units), or None."""
    kind = shape[0]
    if kind == "rounded":
        _, x, top, w, h, r = shape
        if y < top or y >= top + h:
            return None
        d = 0.0
        if r > 0 and y < top + r:
            d = r - math.sqrt(max(0.0, r * r - (top + r - y) ** 2))
        elif r > 0 and y > top + h - r:
            d = r - math.sqrt(max(0.0, r * r - (y - (top + h - r)) ** 2))
        return (x + d, x + w - d)
    if kind == "circle":
        _, cx, cy, r = shape
        if abs(y - cy) >= r:
            return None
        dx = math.sqrt(r * r - (y - cy) ** 2)
        return (cx - dx, cx + dx)
    points = shape[1]
    xs = []
    for i in range(len(points)):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
        if (y0 <= y < y1) or (y1 <= y < y0):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    return (min(xs), max(xs)) if len(xs) >= 2 else None


def draw_icon(size, rows_per_pixel=4):
    """RGBA bytes of the icon at size x size pixels."""
    unit = size / 128
    premul = [[0.0] * (size * 4) for _ in range(size)]
    for py in range(size):
        acc = premul[py]
        for sub in range(rows_per_pixel):
            y = (py + (sub + 0.5) / rows_per_pixel) / unit
            tile = span(TILE, y)
            if not tile:
                continue
            line = [0.0] * (size * 4)
            for shape, (r, g, b, a) in SHAPES:
                s = span(shape, y)
                if not s:
                    continue
                x0, x1 = max(s[0], tile[0]) * unit, min(s[1], tile[1]) * unit
                if x1 <= x0:
                    continue
                first, last = int(x0), min(size - 1, int(math.ceil(x1)) - 1)
                for px in range(first, last + 1):
                    cover = (min(x1, px + 1) - max(x0, px)) * a
                    if cover <= 0:
                        continue
                    i = px * 4
                    keep = 1 - cover
                    line[i] = line[i] * keep + r * cover
                    line[i + 1] = line[i + 1] * keep + g * cover
                    line[i + 2] = line[i + 2] * keep + b * cover
                    line[i + 3] = line[i + 3] * keep + cover
            for i in range(size * 4):
                acc[i] += line[i] / rows_per_pixel
    raw = bytearray()
    for row in premul:
        raw.append(0)
        for px in range(size):
            r, g, b, a = row[px * 4:px * 4 + 4]
            if a <= 0:
                raw += b"\0\0\0\0"
                continue
            raw += bytes(min(255, round(c / a * 255)) for c in (r, g, b)) + bytes([min(255, round(a * 255))])
    return png(size, size, bytes(raw))


def png(width, height, raw):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- the manifest and the service worker ------------------------------------------------------------

def manifest():
    return json.dumps({
        "name": "Tanker Run",
        "short_name": "Tanker Run",
        "description": "Drive an oil tanker truck between oil stations: fill, deliver, empty, repair.",
        "id": "tanker-run.html",
        "start_url": "tanker-run.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": BACKGROUND,
        "theme_color": THEME,
        "icons": [{"src": f"tanker-run-{s}.png", "sizes": f"{s}x{s}", "type": "image/png", "purpose": "any"}
                  for s in ICON_SIZES],
    }, indent=2) + "\n"


SERVICE_WORKER = """// Tanker Run's offline copy (made by tools/web_pack.py with the build: do not edit). It keeps this
// build's files under their content hashes: installing fetches each one and checks its hash, so a
// build whose files do not match is never used; a new build takes over once it is complete, and the
// old build's files go with it.
'use strict';
const VERSION = '%(version)s';
const FILES = %(files)s;
const CACHE = 'tanker-run-' + VERSION;
const PAGE = 'tanker-run.html';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function keep(cache, name, hash) {
  const response = await fetch(name + '?v=' + hash, { cache: 'no-store' });
  if (!response.ok) throw new Error(name + ': ' + response.status);
  const body = await response.clone().arrayBuffer();
  const got = hex(await crypto.subtle.digest('SHA-256', body));
  if (got !== hash) throw new Error(name + ': its content is not this build\\'s');
  await cache.put(new URL(name, self.location).href, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(Object.entries(FILES).map(([name, hash]) => keep(cache, name, hash)))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('tanker-run-') && name !== CACHE)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

// A page that has started its game loads nothing more of its build: it lets the new build in.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const base = new URL('./', self.location);
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return;
  let name = url.pathname.slice(base.pathname.length);
  if (request.mode === 'navigate' && name === '') name = PAGE;
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(new URL(name, self.location).href))
    .then((kept) => kept || fetch(request)));
});
"""


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def compress(path):
    """path.gz and path.br beside path, unless they are newer than it."""
    mtime = os.path.getmtime(path)
    with open(path, "rb") as f:
        data = f.read()
    gz, br = path + ".gz", path + ".br"
    if not os.path.exists(gz) or os.path.getmtime(gz) < mtime:
        write_if_changed(gz, gzip.compress(data, 9, mtime=0))
    if not os.path.exists(br) or os.path.getmtime(br) < mtime:
        write_if_changed(br, brotli.compress(data, quality=11))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tools/web_pack.py BUILD_WEB_DIR")
    build = sys.argv[1]
    if brotli is None:
        sys.exit("web_pack: no brotli module for this python3 (scripts/setup --web installs python3-brotli)")
    for name in PAGE_FILES:
        if not os.path.isfile(os.path.join(build, name)):
            sys.exit(f"web_pack: no {name} in {build}; the build is not complete")
    here = os.path.dirname(os.path.abspath(__file__))
    for size in ICON_SIZES:
        icon = os.path.join(build, f"tanker-run-{size}.png")
        if not os.path.exists(icon) or os.path.getmtime(icon) < os.path.getmtime(os.path.join(here, "web_pack.py")):
            write_if_changed(icon, draw_icon(size))
    write_if_changed(os.path.join(build, "tanker-run.webmanifest"), manifest())
    kept = PAGE_FILES + ["tanker-run.webmanifest"] + [f"tanker-run-{s}.png" for s in ICON_SIZES]
    files = {name: sha256(os.path.join(build, name)) for name in kept}
    version = hashlib.sha256("".join(files[n] for n in kept).encode()).hexdigest()[:16]
    write_if_changed(os.path.join(build, "tanker-run-sw.js"),
                     SERVICE_WORKER % {"version": version, "files": json.dumps(files, indent=2)})
    for name in kept + ["tanker-run-sw.js"]:
        if name.endswith(COMPRESSED) or name.endswith("-sw.js"):
            compress(os.path.join(build, name))
    print(f"web_pack: build {version}: {len(kept)} files kept offline, .gz and .br beside them")


if __name__ == "__main__":
    main()
