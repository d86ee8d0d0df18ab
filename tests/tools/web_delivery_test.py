#!/usr/bin/env python3
"""The web build's delivery: tools/web_pack.py (icons, manifest, service worker, precompressed
copies) and tools/web_serve.py (which copy a browser gets, with which headers), on a small fake
build folder."""

import gzip
import hashlib
import http.client
import json
import os
import re
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import web_pack  # noqa: E402
import web_serve  # noqa: E402

try:
    import brotli
except ImportError:  # scripts/setup installs python3-brotli
    brotli = None


def fake_build(folder):
    for i, name in enumerate(web_pack.PAGE_FILES):
        with open(os.path.join(folder, name), "wb") as f:
            f.write((f"{name} of the fake build " * (50 + i)).encode())


def pack(folder):
    argv = sys.argv
    sys.argv = ["web_pack.py", folder]
    try:
        web_pack.main()
    finally:
        sys.argv = argv


@unittest.skipIf(brotli is None, "no brotli module (scripts/setup installs python3-brotli)")
class PackTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.build = self.dir.name
        self.sizes = web_pack.ICON_SIZES
        web_pack.ICON_SIZES = (24, 40)  # small icons: the drawing is the same at any size
        fake_build(self.build)

    def tearDown(self):
        web_pack.ICON_SIZES = self.sizes
        self.dir.cleanup()

    def read(self, name, mode="rb"):
        with open(os.path.join(self.build, name), mode) as f:
            return f.read()

    def worker_files(self):
        text = self.read("tanker-run-sw.js", "r")
        version = re.search(r"const VERSION = '([0-9a-f]+)'", text).group(1)
        files = json.loads(re.search(r"const FILES = (\{.*?\});", text, re.S).group(1))
        return version, files

    def test_the_manifest_makes_the_page_installable_full_screen_in_landscape(self):
        pack(self.build)
        m = json.loads(self.read("tanker-run.webmanifest"))
        self.assertEqual((m["name"], m["short_name"], m["display"], m["orientation"]),
                         ("Tanker Run", "Tanker Run", "fullscreen", "landscape"))
        self.assertEqual(m["start_url"], "tanker-run.html")
        for icon, size in zip(m["icons"], (24, 40)):
            png = self.read(icon["src"])
            self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual((int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")), (size, size))
            self.assertEqual(icon["sizes"], f"{size}x{size}")

    def test_the_worker_keeps_every_file_by_its_content_hash_and_a_new_build_gets_a_new_version(self):
        pack(self.build)
        version, files = self.worker_files()
        self.assertEqual(set(files), set(web_pack.PAGE_FILES) | {"tanker-run.webmanifest", "tanker-run-24.png",
                                                                    "tanker-run-40.png"})
        for name, digest in files.items():
            self.assertEqual(digest, hashlib.sha256(self.read(name)).hexdigest(), name)
        pack(self.build)
        self.assertEqual(self.worker_files()[0], version, "the same build, the same version")
        with open(os.path.join(self.build, "tanker-run.wasm"), "ab") as f:
            f.write(b"changed")
        pack(self.build)
        new_version, new_files = self.worker_files()
        self.assertNotEqual(new_version, version)
        self.assertNotEqual(new_files["tanker-run.wasm"], files["tanker-run.wasm"])

    def test_compressed_copies_hold_the_file_and_follow_its_changes(self):
        pack(self.build)
        for name in ("tanker-run.html", "tanker-run.wasm", "tanker-run.data", "tanker-run-sw.js",
                     "tanker-run.webmanifest"):
            original = self.read(name)
            self.assertEqual(gzip.decompress(self.read(name + ".gz")), original, name)
            self.assertEqual(brotli.decompress(self.read(name + ".br")), original, name)
        self.assertFalse(os.path.exists(os.path.join(self.build, "tanker-run-24.png.gz")), "PNGs are compressed")
        time.sleep(0.01)
        with open(os.path.join(self.build, "tanker-run.js"), "wb") as f:
            f.write(b"the next build")
        pack(self.build)
        self.assertEqual(brotli.decompress(self.read("tanker-run.js.br")), b"the next build")

    def test_an_incomplete_build_is_refused(self):
        os.remove(os.path.join(self.build, "tanker-run.data"))
        with self.assertRaises(SystemExit) as caught:
            pack(self.build)
        self.assertIn("no tanker-run.data", str(caught.exception))


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.build = self.dir.name
        fake_build(self.build)
        for name in ("tanker-run.wasm", "tanker-run.js"):
            data = open(os.path.join(self.build, name), "rb").read()
            with open(os.path.join(self.build, name + ".gz"), "wb") as f:
                f.write(gzip.compress(data))
            if brotli:
                with open(os.path.join(self.build, name + ".br"), "wb") as f:
                    f.write(brotli.compress(data))
        with open(os.path.join(self.build, "secret.txt"), "w") as f:
            f.write("not for the browser")
        self.server = web_serve.make_server(self.build, "127.0.0.1", 0)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()

    def get(self, path, encoding=None):
        c = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=10)
        c.request("GET", path, headers={"Accept-Encoding": encoding} if encoding is not None else {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_each_browser_gets_the_copy_it_accepts_with_its_encoding_and_type(self):
        original = open(os.path.join(self.build, "tanker-run.wasm"), "rb").read()
        cases = [("gzip, deflate", "gzip"), ("identity", None), ("", None), ("br;q=0, gzip", "gzip")]
        if brotli:
            cases += [("gzip, deflate, br", "br")]
        for accept, coding in cases:
            r, body = self.get("/tanker-run.wasm", accept)
            self.assertEqual(r.status, 200, accept)
            self.assertEqual(r.getheader("Content-Type"), "application/wasm", accept)
            self.assertEqual(r.getheader("Content-Encoding"), coding, accept)
            self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
            self.assertEqual(int(r.getheader("Content-Length")), len(body))
            decoded = {"br": lambda b: brotli.decompress(b), "gzip": gzip.decompress, None: lambda b: b}[coding](body)
            self.assertEqual(decoded, original, accept)

    def test_a_copy_older_than_its_file_is_not_sent(self):
        path = os.path.join(self.build, "tanker-run.js")
        later = time.time() + 60
        os.utime(path, (later, later))
        r, body = self.get("/tanker-run.js", "gzip, br")
        self.assertIsNone(r.getheader("Content-Encoding"))
        self.assertEqual(body, open(path, "rb").read())

    def test_only_the_pages_files_are_served(self):
        for path, status in (("/secret.txt", 404), ("/../secret.txt", 404), ("/deps/lib/libSDL2.a", 404),
                             ("/tanker-run.html?arg=--log", 200), ("/", 302)):
            self.assertEqual(self.get(path)[0].status, status, path)
        self.assertEqual(self.get("/")[0].getheader("Location"), "/tanker-run.html")


if __name__ == "__main__":
    unittest.main()
