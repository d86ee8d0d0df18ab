/*
 * Answers which build indices exist by combining scenes built by code with the build list.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

namespace tk {

void SceneManager::AddCodeScene(int index, std::string name, std::function<void(Engine&)> build) {
    // Adding a second scene under the same index replaces the first.
    m_codeScenes[index] = {std::move(name), std::move(build)};
}

int SceneManager::sceneCount() const {
    // Gaps count too: indices 0 and 5 give 6, and no scenes give 0.
    int n = 0;
    for (const BuildEntry& e : m_build)
        n = std::max(n, e.index + 1);
    for (const auto& [index, scene] : m_codeScenes)
        n = std::max(n, index + 1);
    return n;
}

bool SceneManager::HasScene(int buildIndex) const {
    if (m_codeScenes.contains(buildIndex)) return true;
    if (!m_source) return false;
    return std::any_of(m_build.begin(), m_build.end(),
                       [buildIndex](const BuildEntry& e) { return e.index == buildIndex; });
}

} // namespace tk
