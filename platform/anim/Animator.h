#pragma once
// The animation controller model of an object: named states, trigger and boolean parameters, and
// transitions that a parameter fires. It holds no poses; the current state is what renderers, tests
// and the trace ("animator" events) observe. While disabled (or on an inactive object) it keeps the
// parameter values it is given but its state stands still: Play waits for it to be enabled again,
// and transitions run only while it is enabled.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tk {

/// A change of state fired by a parameter: a trigger (consumed when it fires) or a boolean that
/// holds `value`.
struct AnimatorTransition {
    std::string from;      ///< the state it leaves; empty for any state
    std::string to;        ///< the state it enters
    std::string parameter; ///< a declared trigger or boolean
    bool value = true;     ///< for a boolean: the value that fires it
    bool operator==(const AnimatorTransition&) const = default;
};

class Animator : public Component {
public:
    std::string defaultState;                    ///< the state it starts in
    std::vector<std::string> states;             ///< the states Play and transitions may name
    std::vector<std::string> triggers;           ///< declared trigger parameters
    std::vector<std::string> bools;              ///< declared boolean parameters
    std::vector<AnimatorTransition> transitions; ///< tested in order, at most one per frame

    /// Enters `state` now (again if it is the current one). Unknown states are refused with a
    /// warning. While disabled the state is entered when the animator is enabled again.
    void Play(const std::string& state);
    /// Sets a trigger parameter; it stays set until a transition consumes it (or ResetTrigger).
    void SetTrigger(const std::string& name);
    /// Clears a trigger parameter that no transition has taken yet.
    void ResetTrigger(const std::string& name);
    /// Sets a boolean parameter.
    void SetBool(const std::string& name, bool value);
    /// A boolean parameter's value; false for an undeclared name.
    [[nodiscard]] bool boolParameter(const std::string& name) const;
    /// True while the trigger is set and not yet consumed.
    [[nodiscard]] bool isTriggerSet(const std::string& name) const;
    /// The state it is in ("" before its first enable when no default state is set).
    [[nodiscard]] const std::string& currentState() const { return m_rt.state; }
    /// How many times a state was entered (Play or a transition), for tests.
    [[nodiscard]] int stateChanges() const { return m_rt.changes; }

    /// Starts in `defaultState`.
    void Awake() override;
    /// Enters a state that Play asked for while the animator was disabled.
    void OnEnable() override;
    /// Fires the first transition whose parameter holds.
    void Update() override;

private:
    [[nodiscard]] bool Has(const std::vector<std::string>& names, const std::string& name) const;
    void Enter(const std::string& state);
    void Refuse(const char* what, const std::string& name) const;

    // What it is doing; a copy (Instantiate) starts afresh.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        std::string state;
        std::vector<std::string> setTriggers;
        std::vector<std::string> trueBools;
        std::optional<std::string> pendingPlay;
        int changes = 0;
    };
    Runtime m_rt;
};

} // namespace tk
