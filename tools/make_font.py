#!/usr/bin/python3
"""Cuts the game's one font, assets/fonts/DejaVuSans.ttf, down to the characters the game shows.

The source is Debian's fonts-dejavu-core (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf); the cut
is done with fontTools (Debian's python3-fonttools, hence Debian's own python3 above). The kept set is
printable ASCII, Latin-1 and a few typographic marks, plus every character found in the scene files,
so a text added to a scene cannot fall outside the font. Bold texts are drawn by emboldening this
face, so no bold file ships.

    /usr/bin/python3 tools/make_font.py            # writes assets/fonts/DejaVuSans.ttf
    /usr/bin/python3 tools/make_font.py --check    # exits 1 when a scene uses a character the font lacks
"""

import argparse
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
OUT = ROOT / "assets" / "fonts" / "DejaVuSans.ttf"
EXTRA = "\u2013\u2014\u2018\u2019\u201c\u201d\u2022\u2026\u20ac\u2122"


def wanted_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)} | set(EXTRA)
    for scene in sorted((ROOT / "scenes").rglob("*.json")):
        chars |= {c for c in scene.read_text(encoding="utf-8") if ord(c) >= 0x20}
    return chars


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only check the committed font")
    args = parser.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("make_font.py: needs fontTools (apt-get install python3-fonttools; run with /usr/bin/python3)")

    chars = wanted_characters()
    if args.check:
        cmap = TTFont(str(OUT)).getBestCmap()
        lacking = sorted(c for c in chars if ord(c) not in cmap)
        for c in lacking:
            print(f"{OUT}: no glyph for {c!r} (U+{ord(c):04X})", file=sys.stderr)
        return 1 if lacking else 0

    if not SOURCE.exists():
        sys.exit(f"make_font.py: {SOURCE} is missing (apt-get install fonts-dejavu-core)")
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # keeps the copyright and licence names
    options.hinting = True
    font = subset.load_font(str(SOURCE), options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(font)
    subset.save_font(font, str(OUT), options)
    print(f"{OUT.relative_to(ROOT)}: {len(chars)} characters, {OUT.stat().st_size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
