#!/usr/bin/env python3
"""tools/check_layers.py on a scratch copy of game/ and platform/: clean it passes, and each planted
include that breaks the layers fails it with the file, the line and the include named."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools" / "check_layers.py"

# (file to plant in, the include line, what the report must say)
PLANTED = [
    ("game/stations/OilFill.cpp", "#include <box2d/box2d.h>", "<box2d/box2d.h>"),
    ("game/hud/UIController.h", "#include <SDL.h>", "<SDL.h>"),
    ("game/level/GameManager.cpp", '#include "nlohmann/json.hpp"', '"nlohmann/json.hpp"'),
    ("game/menu/exit.cpp", "#include <sqlite3.h>", "<sqlite3.h>"),
    ("platform/core/Engine.cpp", '#include "platform/render/RenderService.h"', "platform/render"),
    ("platform/physics/Rigidbody.cpp", '#include "platform/vehicle/VehiclePhysics.h"', "platform/vehicle"),
    # Nothing goes up from the bottom layer, and no folder includes another of its own layer.
    ("platform/values/Color.h", '#include "platform/core/Log.h"', "platform/core"),
    ("platform/core/Engine.cpp", '#include "platform/store/SqliteStore.h"', "platform/store"),
    ("platform/core/Engine.cpp", '#include "platform/input/OrientationTilt.h"', "platform/input"),
    ("platform/ui/Button.cpp", '#include "platform/physics/Rigidbody.h"', "platform/physics"),
    ("platform/ui/Button.cpp", '#include "game/hud/UIController.h"', "never sees game/"),
    ("platform/physics/Rigidbody.cpp", "#include <SDL.h>", "<SDL.h>"),
    ("platform/render/RenderService.cpp", "#include <GLES3/gl3.h>", "<GLES3/gl3.h>"),
]


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="check-layers-"))
        for top in ("game", "platform"):
            shutil.copytree(ROOT / top, self.scratch / top)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def test_the_tree_as_it_is_passes(self):
        result = run_check(self.scratch)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "")

    def test_a_planted_include_fails_naming_file_and_line(self):
        for file, include, expected in PLANTED:
            with self.subTest(file=file, include=include):
                path = self.scratch / file
                original = path.read_text()
                lines = original.splitlines()
                lines.insert(2, include)
                path.write_text("\n".join(lines) + "\n")
                try:
                    result = run_check(self.scratch)
                finally:
                    path.write_text(original)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertIn(f"{file}:3:", result.stdout)
                self.assertIn(expected, result.stdout)

    def test_a_folder_outside_the_layers_fails(self):
        (self.scratch / "platform" / "network").mkdir()
        result = run_check(self.scratch)
        self.assertEqual(result.returncode, 1)
        self.assertIn("platform/network", result.stdout)


if __name__ == "__main__":
    unittest.main()
