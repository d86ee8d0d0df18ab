#pragma once
// A trigger zone: when an object with one of its activator tags enters, each entry object is animated
// (when it has a panel tween) or switched on or off by its action; leaving runs the exit list the same
// way without tweens. It can switch itself off after one use. Its guidance panel steps through texts.
// An action list shorter than its object list leaves the objects past its end alone.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tk {

class GameManager;

class TriggerActionScript : public Component {
public:
    enum class Action : int32_t { Enable = 0, Disable = 1 };

    Ref<GameObject> PointUI;            ///< guidance panel with the children "PointText" and "Next"
    std::vector<std::string> PointText; ///< the guidance texts, in order

private:
    int text_Index = 0;

public:
    std::vector<std::string> activatorTags;
    std::vector<Ref<GameObject>> triggerEnterActionObjects;
    std::vector<Action> trtriggerEnterActionList;
    bool disableOnTriggerEnter = false;
    std::vector<Ref<GameObject>> triggerExitActionObjects;
    std::vector<Action> trtriggerExitActionList;
    bool disableOnTriggerExit = false;
    Ref<GameManager> gameManager; ///< held for the scene; unused

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    /// Shows the next guidance text; the last one hides "Next". The first text is the scene's own.
    void UpdatePointText();

    [[nodiscard]] int textIndex() const { return text_Index; }

private:
    [[nodiscard]] bool IsActivator(const Collider& other) const;
    static void Apply(GameObject& target, const std::vector<Action>& actions, size_t i);
};

/// True when the tag of `other`'s object is one of `tags` (exact match).
bool HasActivatorTag(const Collider& other, const std::vector<std::string>& tags);
/// The child `child` of a zone's guidance panel, or nullptr with an error naming the zone and panel.
GameObject* GuidanceChild(const Component& zone, GameObject& panel, const char* child);

} // namespace tk
