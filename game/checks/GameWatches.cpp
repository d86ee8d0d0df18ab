/*
 * Supplies the game's own rules for the monkey checks: a level ends at most once per visit, and
 * the stored level progress neither drops nor exceeds the level buttons. One watch gathers its
 * evidence from trace events and the other reads the store at each check; both report a failure as
 * text and return an empty string when all is well.
 */
#include "game/checks/GameWatches.h"

#include <string>

#include "game/menu/Levels.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/StoredKeys.h"
#include "platform/checks/ComponentCache.h"
#include "platform/core/Engine.h"

namespace tk {

namespace {

// Play alone unlocks at most every level; the menu's own button count wins once it has been seen.
constexpr int kLevelButtons = kLevelCount;

class LevelEndWatch : public MonkeyWatch {
public:
    void OnTrace(const TraceEvent& e) override {
        if (e.kind == "scene") {
            // A scene event starts a new visit, so the count restarts; until then Check repeats
            // its failure.
            m_ends = 0;
            return;
        }
        if (e.kind != "analytics") return;
        for (const auto& [key, value] : e.fields) {
            const std::string* name = std::get_if<std::string>(&value);
            // rfind with position 0 tests for a prefix, and a value that isn't a string gives a
            // null name and is skipped.
            if (key != "name" || !name || name->rfind("LevelProgression:", 0) != 0) continue;
            if (name->find("Level Complete") != std::string::npos ||
                name->find("LevelFailed") != std::string::npos) {
                ++m_ends;
                m_last = *name;
            }
        }
    }
    std::string Check(Engine&) override {
        if (m_ends <= 1) return {};
        return "the level ended " + std::to_string(m_ends) + " times in one visit (last: \"" + m_last + "\")";
    }

private:
    int m_ends = 0;
    std::string m_last;
};

class ProgressWatch : public MonkeyWatch {
public:
    std::string Check(Engine& engine) override {
        for (const Ref<MainMenuController>& menu : m_menus.Get(engine))
            if (menu && !menu->Levels.empty()) m_buttons = static_cast<int>(menu->Levels.size());
        // A missing key reads as 1, the same value m_last starts from, so a fresh store raises no
        // failure.
        int stored = engine.tracedStore().getInt(StoredKeys::kMaxLevels, 1);
        std::string failure;
        if (stored < m_last)
            failure =
                "\"maxLevels\" went down from " + std::to_string(m_last) + " to " + std::to_string(stored);
        else if (stored > m_buttons)
            failure = "\"maxLevels\" is " + std::to_string(stored) + ", more than the " +
                      std::to_string(m_buttons) + " level buttons";
        // Updated on failure as well, so a drop from 5 to 3 is reported once and the next check
        // compares against 3; a value above the button count is reported for as long as it stays
        // there.
        m_last = stored;
        return failure;
    }

private:
    int m_last = 1;
    int m_buttons = kLevelButtons;
    ComponentCache<MainMenuController> m_menus;
};

} // namespace

std::vector<MonkeyWatchFactory> GameWatches() {
    return {[] { return std::make_unique<LevelEndWatch>(); },
            [] { return std::make_unique<ProgressWatch>(); }};
}

} // namespace tk
