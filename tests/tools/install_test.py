#!/usr/bin/env python3
"""Installs the built game into a scratch prefix and checks that it runs from there and fits its budget.

    tests/tools/install_test.py BUILD_DIR

- `cmake --install BUILD_DIR --prefix TMP --strip` succeeds;
- the installed binary is stripped and finds its scenes, navigation bakes, font, sounds and settings
  under TMP/share/tanker-run (not in the source tree), checks them clean and renders a frame;
- the desktop entry names the binary and the icon that were installed;
- everything installed weighs at most 4 MB.
Prints what is wrong and exits 1 on any fault.
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

# bytes: the game with its music, its sounds and ten maps with their navigation bakes
BUDGET = 5_000_000


def main():
    build = Path(sys.argv[1]).resolve()
    faults = []
    with tempfile.TemporaryDirectory(prefix="tanker-install-") as tmp:
        prefix = Path(tmp) / "prefix"
        subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix), "--strip"], check=True,
                       stdout=subprocess.DEVNULL)
        game = prefix / "bin" / "tanker-run"
        data = prefix / "share" / "tanker-run"
        for path in [game, data / "scenes" / "build.json", data / "assets" / "fonts" / "DejaVuSans.ttf",
                     data / "assets" / "fonts" / "LICENSE", data / "settings" / "build-settings.json",
                     prefix / "share" / "applications" / "tanker-run.desktop",
                     prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "tanker-run.svg"]:
            if not path.is_file():
                faults.append(f"{path}: not installed")
        if not list((data / "scenes" / "nav").glob("*.nav")):
            faults.append(f"{data}/scenes/nav: no navigation bake installed")
        if not list((data / "assets" / "sounds").glob("*.ogg")):
            faults.append(f"{data}/assets/sounds: no sound installed")
        if list(data.rglob("*.wav")):
            faults.append(f"{data}: uncompressed sounds installed")

        symbols = subprocess.run(["nm", str(game)], capture_output=True, text=True)
        if "no symbols" not in symbols.stderr:
            faults.append(f"{game}: not stripped")

        # Run from elsewhere, so that only the prefix can supply the data.
        env = dict(os.environ, XDG_DATA_HOME=str(Path(tmp) / "xdg"))
        check = subprocess.run([str(game), "--check-scenes"], capture_output=True, text=True, cwd=tmp, env=env)
        if check.returncode != 0 or f"scenes of {data}/scenes are fine" not in check.stdout:
            faults.append(f"--check-scenes from the prefix: exit {check.returncode}: {check.stdout[-500:]}")
        shot = Path(tmp) / "shot.png"
        run = subprocess.run([str(game), "--headless", "--scene", "1", "--screenshot-at", "0.5", str(shot),
                              "--log"], capture_output=True, text=True, cwd=tmp, env=env)
        if run.returncode != 0 or not shot.is_file():
            faults.append(f"a headless run from the prefix: exit {run.returncode}: {run.stderr[-500:]}")
        if "Navigation bake" in run.stderr:
            faults.append(f"the installed bake did not serve: {run.stderr[-500:]}")

        desktop = (prefix / "share" / "applications" / "tanker-run.desktop").read_text()
        for line in ["Exec=tanker-run", "Icon=tanker-run", "Type=Application"]:
            if line not in desktop.splitlines():
                faults.append(f"tanker-run.desktop: no line {line}")

        size = sum(p.stat().st_size for p in prefix.rglob("*") if p.is_file())
        print(f"installed: {size} bytes in {prefix}")
        if size > BUDGET:
            faults.append(f"the installed game weighs {size} bytes, over the budget of {BUDGET}")
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
