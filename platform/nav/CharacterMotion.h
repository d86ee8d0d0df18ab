#pragma once
// The character-motion part of the humanoid kit: while enabled, lets the NavMeshAgent on the same
// object walk the character, turns the character (upright) toward its walking direction at
// `turnSpeed`, and reports how fast it walks forward, for an animator. While disabled the character
// stands still, even with a path to walk.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {

class NavMeshAgent;

class CharacterMotion : public Component {
public:
    CharacterMotion() = default;
    /// A copy (Instantiate) takes the settings, not the link to this object's agent.
    CharacterMotion(const CharacterMotion& other) : Component(other), turnSpeed(other.turnSpeed) {}

    float turnSpeed = 360.0f; ///< degrees per second of scaled game time

    /// World units per second along the character's forward in the last frame; 0 while disabled.
    [[nodiscard]] float forwardSpeed() const { return m_forwardSpeed; }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    Ref<NavMeshAgent> m_agent;
    float m_forwardSpeed = 0;
};

} // namespace tk
