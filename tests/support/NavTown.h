#pragma once
// A small level for navigation tests: a 40 x 40 ground (top at y 0) with a 10 x 10 x 10 building in
// the middle, and helpers to place walking characters (agent, AI walker, character motion) and targets.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshService.h"
#include "platform/nav/NavMeshSurface.h"
#include "support/TestEngine.h"

namespace tk::test {

struct Character {
    GameObject* object = nullptr;
    NavMeshAgent* agent = nullptr;
    AIWalker* walker = nullptr;
    CharacterMotion* motion = nullptr;
    [[nodiscard]] Vector3 position() const { return object->transform().position(); }
};

class NavTown {
public:
    static constexpr float kBuildingHalf = 5; ///< the building covers |x| < 5, |z| < 5

    NavTown() {
        ground = &t.Make("Ground");
        ground->transform().SetLocalPosition({0, -0.5f, 0});
        ground->AddComponent<NavMeshSurface>().size = {40, 1, 40};
        building = &t.Make("Building");
        building->transform().SetLocalPosition({0, 5, 0});
        building->AddComponent<NavMeshObstacle>().size = {10, 10, 10};
    }

    NavMeshService& nav() { return t.engine.service<NavMeshService>(); }

    GameObject& Target(Vector3 at, const std::string& name = "Target") {
        GameObject& o = t.Make(name);
        o.transform().SetLocalPosition(at);
        return o;
    }

    /// A pedestrian-like character: agent, AI walker and character motion, in that order.
    Character Walker(Vector3 at, GameObject* target, float speed = 2, float stoppingDistance = 0) {
        Character c;
        c.object = &t.Make("Walker");
        c.object->transform().SetLocalPosition(at);
        c.agent = &c.object->AddComponent<NavMeshAgent>();
        c.agent->speed = speed;
        c.agent->stoppingDistance = stoppingDistance;
        c.walker = &c.object->AddComponent<AIWalker>();
        c.walker->target = target;
        c.motion = &c.object->AddComponent<CharacterMotion>();
        return c;
    }

    /// Ground-plane distance from `p` to the building's footprint; negative inside it.
    [[nodiscard]] static float Clearance(Vector3 p) {
        float dx = std::abs(p.x) - kBuildingHalf, dz = std::abs(p.z) - kBuildingHalf;
        if (dx < 0 && dz < 0) return std::max(dx, dz);
        return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
    }

    [[nodiscard]] static float DistanceXZ(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    TestEngine t;
    GameObject* ground = nullptr;
    GameObject* building = nullptr;
};

} // namespace tk::test
