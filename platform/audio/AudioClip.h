#pragma once
// A sound by name with its length. Scene files write a clip as its name; the name is looked up in the
// clip table, so a misspelt clip is a scene error. The table is the game's clip list, read at its
// first use from the sounds folder of the game's assets (assets/sounds/clips.txt: one "NAME SECONDS" a
// line, `#` comments; tools/make_sounds.py writes it beside the clips), plus what Register adds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldTraits.h"

namespace tk {

struct AudioClip {
    std::string name; ///< empty: no clip
    float length = 0; ///< seconds

    [[nodiscard]] bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;

    /// The clip of this name from the clip table, or nothing.
    [[nodiscard]] static std::optional<AudioClip> Find(std::string_view name);
    /// Every clip of the table, by name.
    [[nodiscard]] static std::vector<AudioClip> All();
    /// Adds or replaces a clip of the table (tools and tests).
    static void Register(std::string name, float length);
    /// Why the clip list could not be read whole ("" when it was): the file and line and what is wrong.
    [[nodiscard]] static const std::string& ListProblem();
};

/// The clips of a clip list's text (`source` names it in problems) added to `clips`; false with the
/// first problem in `problem` (the lines before it are kept).
bool ReadClipList(std::string_view text, const std::string& source, std::vector<AudioClip>& clips,
                  std::string& problem);

/// A clip is written as its name ("click"), or null / "" for none.
template <>
struct FieldTraits<AudioClip> {
    static std::string Name() { return "audio clip"; }
    static void Check(const Value& v, const FieldCheck& c);
    static void Assign(AudioClip& f, const Value& v, const FieldAssign&);
};

} // namespace tk
