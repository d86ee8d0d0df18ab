#pragma once
// A sound by name with its length. Scene files write a clip as its name; the name is looked up in the
// clip table (the game's sounds and their lengths), so a misspelt clip is a scene error.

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
    /// Adds or replaces a clip of the table (tools and tests; the built-in list covers the game).
    static void Register(std::string name, float length);
};

/// A clip is written as its name ("button_click"), or null / "" for none.
template <>
struct FieldTraits<AudioClip> {
    static std::string Name() { return "audio clip"; }
    static void Check(const Value& v, const FieldCheck& c);
    static void Assign(AudioClip& f, const Value& v, const FieldAssign&);
};

} // namespace tk
