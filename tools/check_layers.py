#!/usr/bin/env python3
"""Checks that the sources keep to the layers of the house.

- game/ includes only platform/ headers, its own game/ headers and the C++ standard library.
- A platform/ folder includes only its own folder and folders of a lower layer, never game/: no
  include goes up or sideways, so the folders form no circle.
- Each third-party library is included only in the platform folders that link it (CMakeLists.txt).

Usage: tools/check_layers.py [ROOT]   (ROOT defaults to the repository this script is in)
Prints one line per fault, "file:line: what", and exits 1 when there is any.
"""

import pathlib
import re
import sys

# platform/ folders from the bottom up; a folder may include the folders of the layers below its own,
# and none of its own layer but itself.
LAYERS = [
    ["values"],  # plain value types: vectors, quaternions, colours, document values, bits
    ["core", "input"],
    ["anim", "audio", "nav", "physics", "scene_io", "store", "ui"],
    ["checks", "roads", "services", "vehicle"],
    ["bot", "render"],
    ["gl", "headless"],
    ["sdl"],
    ["web"],  # the browser build's front end
]

# Third-party headers (by the first part of their path) and the platform folders allowed to include them.
THIRD_PARTY = {
    "SDL.h": {"sdl", "web"},
    "emscripten.h": {"web"},
    "SDL_image.h": {"sdl"},
    "SDL_mixer.h": {"sdl"},
    "SDL_ttf.h": {"sdl"},
    "GLES3": {"gl", "sdl"},
    "EGL": {"gl", "sdl"},
    "box2d": {"physics", "vehicle"},
    "sqlite3.h": {"store"},
    "recastnavigation": {"nav"},
    "zlib.h": {"nav", "scene_io"},
    "nlohmann": {"scene_io", "headless"},
    "glm": {"render", "gl"},
}

# The C++ standard library, including the C library headers in their <cname> form.
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
expected filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd
iostream istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric
optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span sstream stack stdexcept stop_token streambuf string string_view syncstream
system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray
variant vector version
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def check_game(path, line_no, bracket, name, faults):
    if bracket == '"':
        if not (name.startswith("platform/") or name.startswith("game/")):
            faults.append(f"{path}:{line_no}: game/ includes \"{name}\": only platform/ and game/ headers")
    elif name not in STANDARD:
        faults.append(f"{path}:{line_no}: game/ includes <{name}>: only the standard library, "
                      "other libraries stay behind platform/")


def check_platform(path, folder, line_no, bracket, name, faults):
    if bracket == '"':
        parts = name.split("/")
        if parts[0] == "game":
            faults.append(f"{path}:{line_no}: platform/{folder} includes \"{name}\": platform/ never sees game/")
            return
        if parts[0] != "platform" or len(parts) < 3:
            return
        other = parts[1]
        mine, theirs = layer_of(folder), layer_of(other)
        if theirs is None:
            faults.append(f"{path}:{line_no}: \"{name}\": platform/{other} is in no layer of tools/check_layers.py")
        elif other != folder and theirs >= mine:
            faults.append(f"{path}:{line_no}: platform/{folder} (layer {mine}) includes \"{name}\" "
                          f"of platform/{other} (layer {theirs}), which is not below it")
        return
    allowed = THIRD_PARTY.get(name.split("/")[0])
    if allowed is not None and folder not in allowed:
        faults.append(f"{path}:{line_no}: platform/{folder} includes <{name}>, which only "
                      + ", ".join(f"platform/{f}" for f in sorted(allowed)) + " may use")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = []
    platform = root / "platform"
    for folder in sorted(p.name for p in platform.iterdir() if p.is_dir()):
        if layer_of(folder) is None:
            faults.append(f"platform/{folder}: a folder in no layer: add it to LAYERS in tools/check_layers.py")
    for top in ("game", "platform"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".h", ".inl", ".cpp"):
                continue
            rel = path.relative_to(root)
            text = path.read_text(encoding="utf-8", errors="replace")
            for line_no, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                if top == "game":
                    check_game(rel, line_no, m.group(1), m.group(2), faults)
                elif len(rel.parts) > 2:
                    check_platform(rel, rel.parts[1], line_no, m.group(1), m.group(2), faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
