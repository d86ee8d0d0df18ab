/*
 * Answers name lookups from cached lists, scanning the scene's objects only on a miss; whether an
 * object is active is judged afresh at each call.
 */
#include "platform/bot/NamedObjects.h"

#include "platform/core/Engine.h"

namespace tk {

const std::vector<Ref<GameObject>>& NamedObjects::Find(std::string_view name) {
    size_t count = m_engine.objects().size();
    auto it = m_named.find(name);
    if (it == m_named.end()) {
        it = m_named.emplace(std::string(name), Found{}).first;
    } else if (!it->second.objects.empty() || it->second.objectCount == count) {
        // A name once found keeps its list until Clear; one missed at 50 objects is scanned for
        // again at 51.
        return it->second.objects;
    }
    Found& found = it->second;
    found.objects.clear();
    found.objectCount = count;
    for (const auto& o : m_engine.objects())
        if (o->name == name && !o->isDestroying()) found.objects.emplace_back(o.get());
    return found.objects;
}

GameObject* NamedObjects::FirstActive(std::string_view name) {
    // The list can outlast its objects, so null and destruction are checked again here.
    for (const Ref<GameObject>& ref : Find(name))
        if (GameObject* o = ref.get(); o && o->activeInHierarchy() && !o->isDestroying()) return o;
    return nullptr;
}

} // namespace tk
