#!/usr/bin/env python3
"""tools/check_platform_names.py on a scratch copy of game/, platform/, scenes/ and the clip list:
clean it passes; each planted name of the game in a platform source (an object, a clip, a field, a
component, an operation, a layer; in a string, a JSON line, a comment or a constant's name) fails it
with the file, the line and the name; the platform's own words pass; and a component the game
registers becomes a word the platform may not use."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools" / "check_platform_names.py"

# (file to plant in, the line planted as line 3, the name the report must give)
PLANTED = [
    ("platform/web/WebRunner.cpp", 'const char* kTap = R"({"t": 2.5, "tap": "CloseTutorialButton"})";',
     '"CloseTutorialButton"'),
    ("platform/audio/AudioClip.cpp", 'const char* kFirst = "oil_pour";', '"oil_pour"'),
    ("platform/audio/AudioClip.cpp", 'const char* kSecond = "horn";', '"horn"'),
    ("platform/core/Layers.h", "constexpr int kRadar = 8;", "(kRadar)"),
    ("platform/core/Layers.h", 'constexpr const char* kMap = "Radar";', '"Radar"'),
    ("platform/ui/Button.cpp", "// a press reaches the GameManager first", '"GameManager"'),
    ("platform/bot/Bot.cpp", 'const char* kField = "Required_Oil";', '"Required_Oil"'),
    ("platform/headless/Script.cpp", 'const char* kPanel = "LevelCompletePanel";', '"LevelCompletePanel"'),
    ("platform/services/AdsKit.cpp", "// as the wrapper's ShowPreviousCurrentBanner does", '"ShowPreviousCurrentBanner"'),
    ("platform/web/page.js", "var button = 'CloseTutorialButton';", '"CloseTutorialButton"'),
]

# Lines that name only what the platform owns, or a plain word a game field shares with the
# platform's own formats.
HARMLESS = [
    ("platform/headless/Script.cpp", 'const char* kKey = "position";'),
    ("platform/core/Layers.h", 'constexpr const char* kLayer = "UI";'),
    ("platform/services/AdsKit.cpp", "void ShowBannerAgain() { ShowBanner(AdSize::Banner, AdPosition::Top); }"),
    ("platform/ui/Button.cpp", "// a press on a Button reaches its onClick list"),
]


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class CheckPlatformNames(unittest.TestCase):
    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="check-names-"))
        for top in ("game", "platform", "scenes"):
            shutil.copytree(ROOT / top, self.scratch / top)
        (self.scratch / "assets" / "sounds").mkdir(parents=True)
        shutil.copy(ROOT / "assets" / "sounds" / "clips.txt", self.scratch / "assets" / "sounds")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def plant(self, file, line):
        path = self.scratch / file
        original = path.read_text()
        lines = original.splitlines()
        lines.insert(2, line)
        path.write_text("\n".join(lines) + "\n")
        return lambda: path.write_text(original)

    def test_the_tree_as_it_is_passes(self):
        result = run_check(self.scratch)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "")

    def test_a_planted_name_of_the_game_fails_naming_file_line_and_name(self):
        for file, line, expected in PLANTED:
            with self.subTest(file=file, line=line):
                undo = self.plant(file, line)
                try:
                    result = run_check(self.scratch)
                finally:
                    undo()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                self.assertIn(f"{file}:3:", result.stdout)
                self.assertIn(expected, result.stdout)

    def test_the_platforms_own_words_pass(self):
        for file, line in HARMLESS:
            with self.subTest(file=file, line=line):
                undo = self.plant(file, line)
                try:
                    result = run_check(self.scratch)
                finally:
                    undo()
                self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_component_the_game_registers_becomes_a_word(self):
        undo = self.plant("platform/ui/Button.cpp", 'const char* kType = "DustDevilSpinner";')
        try:
            self.assertEqual(run_check(self.scratch).returncode, 0, "not a name of the game yet")
            (self.scratch / "game" / "level" / "DustDevilSpinner.cpp").write_text(
                '#include "platform/core/Reflect.h"\nTK_COMPONENT(DustDevilSpinner) {\n    r.field("spinRate", &X::y);\n}\n')
            result = run_check(self.scratch)
        finally:
            undo()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('platform/ui/Button.cpp:3: names the game\'s "DustDevilSpinner"', result.stdout)


if __name__ == "__main__":
    unittest.main()
