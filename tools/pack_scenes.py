#!/usr/bin/env python3
"""Copies the scenes folder for an installed game, every JSON file gzipped.

    tools/pack_scenes.py SCENES_DIR DEST_DIR

scenes/X.json becomes DEST_DIR/X.json.gz (the game reads X.json.gz where X.json is missing), all but
build.json, by which the game finds the folder; other files (the navigation bakes) are copied as they
are; the demo folder is left out. The gzip streams carry
no time stamp, so the same scenes give the same bytes. A plain X.json left in DEST_DIR by an earlier
install is removed, as it would stand before the new X.json.gz.
"""

import gzip
import shutil
import sys
from pathlib import Path


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, dest = Path(sys.argv[1]), Path(sys.argv[2])
    if not (source / "build.json").is_file():
        sys.exit(f"pack_scenes.py: {source} has no build.json")
    for path in sorted(source.rglob("*")):
        relative = path.relative_to(source)
        if not path.is_file() or relative.parts[0] == "demo" or path.suffix == ".tmp":
            continue
        target = dest / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".json" and relative != Path("build.json"):
            with open(target.with_name(target.name + ".gz"), "wb") as raw:
                with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as out:
                    out.write(path.read_bytes())
            target.unlink(missing_ok=True)
        else:
            shutil.copyfile(path, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
