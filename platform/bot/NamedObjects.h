#pragma once
// The objects of the loaded scene by name, as the bot reads the interface every frame (is a button
// showing, where is a place) without walking the scene each time: each name is looked up once per
// scene, and a name that found nothing is looked up again once the scene's object count changes.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace tk {

class Engine;
class GameObject;

class NamedObjects {
public:
    explicit NamedObjects(Engine& engine) : m_engine(engine) {}

    /// Forgets every name (a new scene).
    void Clear() { m_named.clear(); }
    /// The objects named `name`, active or not, in creation order (destroyed ones read as null).
    const std::vector<Ref<GameObject>>& Find(std::string_view name);
    /// The first active object named `name`, or null.
    [[nodiscard]] GameObject* FirstActive(std::string_view name);
    /// True while an active object named `name` shows.
    [[nodiscard]] bool Showing(std::string_view name) { return FirstActive(name) != nullptr; }

private:
    struct Found {
        std::vector<Ref<GameObject>> objects;
        size_t objectCount = 0; ///< the scene's object count when they were looked up
    };
    Engine& m_engine;
    std::map<std::string, Found, std::less<>> m_named;
};

} // namespace tk
