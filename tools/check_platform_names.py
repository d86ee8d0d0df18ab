#!/usr/bin/env python3
"""Checks that the engine layer names nothing of the game: no platform/ source names one of the
game's component types, fields, operations, scene objects, sound clips or layers. What the platform
must know of a game it takes through an interface the game implements, or from the scenes and settings.

The words come from the game itself, not from a hand list:
- the components game/ registers (TK_COMPONENT..., with their scene names), their fields and
  operations (r.field, r.required, r.requiredWhen, r.property, r.op);
- the names of the objects of every scene and prefab (scenes/**/*.json);
- the clips of the game's clip list (assets/sounds/clips.txt);
- the layers the game names (Layers::Name(GameLayers::kX, "Name") in game/).
A word the platform registers itself (a component, field or operation of its own) or owns otherwise
(ENGINE_WORDS) is the engine's, and so free to use.

A platform source breaks the rule with:
- a string literal that is one of the words, or holds one in quotes (a line of JSON or of a script);
- a distinctive word (one with an inner capital or an underscore: "GameManager", "oil_pour",
  "Required_Oil") anywhere, code, string or comment (an operation's name in strings and comments
  only), and `k` + a capitalised word as a name in code (kRadar).

Usage: tools/check_platform_names.py [ROOT]   (ROOT defaults to the repository this script is in)
Prints one line per fault, "file:line: what", and exits 1 when there is any.
"""

import json
import pathlib
import re
import sys

# Names the engine owns that the game's names happen to share: its built-in layers, its key and
# button names, its audio buses, its tags, and the engine objects every scene has.
ENGINE_WORDS = {
    "Default", "TransparentFX", "Ignore Raycast", "Water", "UI",  # its layers (platform/core/Layers.cpp)
    "Left", "Right", "Up", "Down", "Space", "Escape", "Pause",  # its keys (platform/core/Input.cpp)
    "Sound", "Music",  # its audio buses (platform/audio/AudioSource.cpp)
    "Player", "Untagged",  # its tags
}

SOURCE_SUFFIXES = {".h", ".inl", ".cpp", ".js", ".html"}
COMPONENT = re.compile(r'TK_COMPONENT(?:_BASE|_NAMED|_IMPL)?\(\s*(\w+)(?:\s*,\s*(?:"([^"]+)"|\w+))?')
FIELD = re.compile(r'\br\.(?:field|required|requiredWhen|property)\(\s*"([^"]+)"')
OPERATION = re.compile(r'\br\.op\(\s*"([^"]+)"')
GAME_LAYER = re.compile(r'Layers::Name\(\s*[\w:]+\s*,\s*"([^"]+)"\s*\)')
LITERAL = re.compile(r'R"(\w*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"', re.S)
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def registered(folder):
    """(component names, field names, operation names) registered by the sources under `folder`."""
    components, fields, operations = set(), set(), set()
    for path in sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".inl", ".cpp")):
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in COMPONENT.finditer(text):
            components.add(m.group(1))
            if m.group(2):
                components.add(m.group(2))
        fields.update(FIELD.findall(text))
        operations.update(OPERATION.findall(text))
    return components, fields, operations


def object_names(scenes):
    """The names of every object of every scene and prefab file."""
    names = set()

    def walk(node):
        if isinstance(node, dict):
            for obj in node.get("objects", []) if isinstance(node.get("objects"), list) else []:
                if isinstance(obj, dict) and isinstance(obj.get("name"), str):
                    names.add(obj["name"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    for path in sorted(scenes.rglob("*.json")):
        try:
            walk(json.loads(path.read_text(encoding="utf-8")))
        except ValueError as e:
            raise SystemExit(f"check_platform_names: {path}: {e}")
    return names


def clip_names(path):
    if not path.exists():
        return set()
    return {line.split()[0] for line in path.read_text(encoding="utf-8").splitlines()
            if line.strip() and not line.startswith("#")}


def game_words(root):
    """The game's names, less the engine's own: (names a platform string may not be, names no platform
    text may carry, capitalised names no platform constant may be called after)."""
    components, fields, operations = registered(root / "game")
    engine = set().union(*registered(root / "platform")) | ENGINE_WORDS
    layers = set()
    for path in sorted((root / "game").rglob("*.cpp")):
        layers.update(GAME_LAYER.findall(path.read_text(encoding="utf-8", errors="replace")))
    objects = object_names(root / "scenes")
    clips = clip_names(root / "assets" / "sounds" / "clips.txt")
    # A plain lower-case word ("position", "level") names a field of the game and a key of the
    # platform's own formats alike; the game's types and clips count whatever they look like.
    strings = {w for w in fields | operations | objects | layers if not re.fullmatch(r"[a-z]+", w)}
    strings |= components | clips
    names = {w for w in components | fields | objects | layers | clips if distinctive(w)}
    # An operation's name may be a platform function's too (the ads kit's ShowBanner, which the game's
    # operation calls): only its texts may not carry one.
    operation_names = {w for w in operations if distinctive(w)} - names
    constants = {w for w in components | objects | layers if WORD.fullmatch(w) and w[0].isupper()}
    return strings - engine, names - engine, operation_names - engine, constants - engine


def distinctive(word):
    """A word no engine text uses by chance: one with an inner capital or an underscore."""
    return bool(WORD.fullmatch(word)) and bool(re.search(r"[a-z0-9][A-Z]", word) or "_" in word.strip("_"))


def split_code(text, suffix):
    """The text with its comments blanked, and the list of (offset, literal body) of its strings."""
    out, literals, i, n = [], [], 0, len(text)
    line_comment = "//"
    while i < n:
        if text.startswith(line_comment, i) or (suffix == ".html" and text.startswith("<!--", i)):
            end = text.find("-->", i) + 3 if text.startswith("<!--", i) else text.find("\n", i)
            end = n if end < (3 if text.startswith("<!--", i) else 0) else end
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text[i] == '"' or (text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            m = LITERAL.match(text, i)
            if not m:
                out.append(text[i])
                i += 1
                continue
            literals.append((i, m.group(2) if m.group(2) is not None else m.group(3)))
            out.append(re.sub(r"[^\n]", " ", m.group(0)))
            i = m.end()
        elif text[i] == "'" and suffix in (".js", ".html"):
            m = re.compile(r"'((?:[^'\\\n]|\\.)*)'").match(text, i)
            if not m:
                out.append(text[i])
                i += 1
                continue
            literals.append((i, m.group(1)))
            out.append(re.sub(r"[^\n]", " ", m.group(0)))
            i = m.end()
        elif text[i] == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(text, i)
            step = m.end() - i if m else 1
            out.append(text[i:i + step])
            i += step
        else:
            out.append(text[i])
            i += 1
    return "".join(out), literals


def check_file(path, rel, words, faults):
    strings, names, operation_names, constants = words
    text = path.read_text(encoding="utf-8", errors="replace")
    text = re.sub(r"^[ \t]*#[ \t]*include[^\n]*", lambda m: " " * len(m.group(0)), text, flags=re.M)
    code, literals = split_code(text, path.suffix)
    found = set()

    def fault(offset, word, message):
        key = (text.count("\n", 0, offset) + 1, word)
        if key not in found:
            found.add(key)
            faults.append(f"{rel}:{key[0]}: {message}")

    for offset, body in literals:
        for word in [body] + re.findall(r'\\?"([^"\\]+)\\?"', body):
            if word in strings:
                fault(offset, word, f'names the game\'s "{word}" in a string: the game hands it to the platform')
    for m in WORD.finditer(text):
        word, in_code = m.group(0), code[m.start():m.end()] == m.group(0)
        if word in names or (word in operation_names and not in_code):
            fault(m.start(), word, f'names the game\'s "{word}"')
        elif in_code and word.startswith("k") and word[1:] in constants:
            fault(m.start(), word[1:], f'names the game\'s "{word[1:]}" ({word})')


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    words = game_words(root)
    faults = []
    for path in sorted((root / "platform").rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            check_file(path, path.relative_to(root), words, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_platform_names: {len(faults)} place(s) in platform/ name the game", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
