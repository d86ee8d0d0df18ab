/*
 * Parses the text of a clip list into names with lengths and answers lookups from one table shared
 * by the whole program. The first lookup or registration reads the list file, and the table then
 * stays for the rest of the run. A list that is absent or has a bad line does not stop the
 * program: the reason is kept beside the table, and the field check adds it to its error about an
 * unknown clip. Assigning a field reports nothing, so a bad name shows up only through the check.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <locale>
#include <map>
#include <sstream>
#include <vector>

#include "platform/core/GamePaths.h"
#include "platform/core/RegularFile.h"

namespace tk {

namespace {
constexpr size_t kMaxListBytes = size_t{1} << 20;

// The std::less<> comparator lets a string_view be looked up without building a std::string first.
struct ClipTable {
    std::map<std::string, float, std::less<>> lengths; // name -> seconds
    std::string problem;
};

// The game's clips, read from its clip list at the first lookup; the sound files carry the same
// names, and the headless build needs only the lengths.
ClipTable& Table() {
    // A function-local static is filled once, by whichever call comes first, and a failed read is
    // not tried again.
    static ClipTable table = [] {
        ClipTable t;
        std::string path = FindGamePath("assets", "sounds/clips.txt") + "/sounds/clips.txt";
        std::string text, why;
        if (!ReadRegularFile(path, text, why, kMaxListBytes)) {
            t.problem = "no clip list: " + path + ": " + why + " (tools/make_sounds.py writes it)";
            return t;
        }
        std::vector<AudioClip> clips;
        ReadClipList(text, path, clips, t.problem);
        for (AudioClip& clip : clips)
            t.lengths[std::move(clip.name)] = clip.length;
        return t;
    }();
    return table;
}

bool IsClipName(const std::string& name) {
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return !name.empty();
}
} // namespace

bool ReadClipList(std::string_view text, const std::string& source, std::vector<AudioClip>& clips,
                  std::string& problem) {
    std::istringstream lines{std::string(text)};
    std::string line;
    std::map<std::string, int, std::less<>> seen; // name -> line
    for (int number = 1; std::getline(lines, line); ++number) {
        // CRLF line ends leave a '\r' behind; an otherwise empty line would then not count as
        // blank and would fail to parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream in(line);
        in.imbue(std::locale::classic()); // "0.5" whatever the program's locale
        std::string name, rest;
        float seconds = 0;
        auto fail = [&](const std::string& what) {
            problem = source + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        // Reading a third word must fail: "click 0.5 x" is refused, and so is "click 0.5 # note",
        // since a comment needs a line of its own.
        if (!(in >> name >> seconds) || (in >> rest))
            return fail("expected a clip name and its length in seconds, found \"" + line + "\"");
        if (!IsClipName(name))
            return fail("a clip name is lower-case letters, digits and _: \"" + name + "\"");
        // NaN would pass both comparisons, so the finite test is needed as well.
        if (!std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
            return fail("the clip \"" + name + "\" needs a length of more than 0 and at most 3600 seconds");
        if (auto it = seen.find(name); it != seen.end())
            return fail("the clip \"" + name + "\" is listed twice (first on line " +
                        std::to_string(it->second) + ")");
        seen[name] = number;
        clips.push_back({name, seconds});
    }
    return true;
}

std::optional<AudioClip> AudioClip::Find(std::string_view name) {
    auto& lengths = Table().lengths;
    auto it = lengths.find(name);
    if (it == lengths.end()) return std::nullopt;
    return AudioClip{it->first, it->second};
}

std::vector<AudioClip> AudioClip::All() {
    std::vector<AudioClip> out;
    for (const auto& [name, length] : Table().lengths)
        out.push_back({name, length});
    return out;
}

// Table() loads the list before the entry is written, so a registered length replaces a listed one
// and no later load overwrites it.
void AudioClip::Register(std::string name, float length) {
    Table().lengths[std::move(name)] = length;
}

const std::string& AudioClip::ListProblem() {
    return Table().problem;
}

void FieldTraits<AudioClip>::Check(const Value& v, const FieldCheck& c) {
    if (v.isNull()) return;
    if (!v.isString()) {
        c.Error(std::string("expected an audio clip name, found ") + Value::KindName(v.kind()));
        return;
    }
    if (!v.asString().empty() && !AudioClip::Find(v.asString())) {
        const std::string& problem = AudioClip::ListProblem();
        c.Error("unknown audio clip \"" + v.asString() + "\"" +
                (problem.empty() ? "" : " (" + problem + ")"));
    }
}

void FieldTraits<AudioClip>::Assign(AudioClip& f, const Value& v, const FieldAssign&) {
    // Cleared first, so that null or an unknown name leaves no clip rather than the previous one.
    f = {};
    if (v.isString())
        if (auto clip = AudioClip::Find(v.asString())) f = *clip;
}

} // namespace tk
