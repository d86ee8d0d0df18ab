/*
 * Runs a small state machine from declared lists of states, triggers, booleans and transitions.
 * Callers ask for a state by name with Play, or set parameters that Update tests against the
 * transitions, and both routes end in Enter, which stores the state, counts the change and traces
 * it. Names passed in are checked against the declared lists, and an unknown one costs a warning
 * and changes nothing. The field traits and the component check at the end test the scene data for
 * the same rules.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

/// {"from": "Idle", "to": "Jump", "parameter": "Jumped"} or, for a boolean, with "value": true/false.
template <>
struct FieldTraits<AnimatorTransition> {
    static std::string Name() { return "animator transition"; }
    static void Check(const Value& v, const FieldCheck& c) {
        if (!v.isObject()) {
            c.Error(std::string("expected a transition {\"to\", \"parameter\"}, found ") +
                    Value::KindName(v.kind()));
            return;
        }
        for (const auto& [key, member] : v.members()) {
            if (key == "from" || key == "to" || key == "parameter") {
                if (!member.isString()) c.At("." + key).Error("expected a string");
            } else if (key == "value") {
                if (!member.isBool()) c.At(".value").Error("expected a boolean");
            } else {
                c.Error("unknown key \"" + key + "\" in a transition (from, to, parameter, value)");
            }
        }
        // The loop above sees only keys that are present, so the required ones are looked for
        // separately. Without "from" the transition applies in any state.
        for (const char* key : {"to", "parameter"})
            if (!v.find(key)) c.Error(std::string("a transition needs \"") + key + "\"");
    }
    static void Assign(AnimatorTransition& f, const Value& v, const FieldAssign&) {
        // Clears the target first, so a key left out ends at its default rather than at an earlier
        // value.
        f = {};
        if (const Value* m = v.find("from")) f.from = m->asString();
        if (const Value* m = v.find("to")) f.to = m->asString();
        if (const Value* m = v.find("parameter")) f.parameter = m->asString();
        if (const Value* m = v.find("value")) f.value = m->asBool();
    }
};

bool Animator::Has(const std::vector<std::string>& names, const std::string& name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Animator::Refuse(const char* what, const std::string& name) const {
    log().Warning("Animator on '" + gameObject().name + "': no " + what + " \"" + name + "\"; ignored");
}

// The count rises even when the state is entered again, which the state's name alone would not
// show.
void Animator::Enter(const std::string& state) {
    m_rt.state = state;
    ++m_rt.changes;
    Trace& trace = engine().trace();
    if (trace.enabled()) trace.Emit("animator", {{"object", gameObject().name}, {"state", state}});
}

// Sets the state without Enter, so starting in the default state neither counts as a change nor
// appears in the trace.
void Animator::Awake() {
    if (defaultState.empty()) return;
    if (Has(states, defaultState))
        m_rt.state = defaultState;
    else
        Refuse("state", defaultState);
}

void Animator::OnEnable() {
    if (!m_rt.pendingPlay) return;
    std::string state = std::move(*m_rt.pendingPlay);
    m_rt.pendingPlay.reset();
    Enter(state);
}

// While the animator is inactive or disabled the request is kept for OnEnable. Only one is held,
// so a later call replaces an earlier one.
void Animator::Play(const std::string& state) {
    if (!Has(states, state)) return Refuse("state", state);
    if (!isActiveAndEnabled()) {
        m_rt.pendingPlay = state;
        return;
    }
    Enter(state);
}

// A trigger is held at most once and stays set until a transition uses it or ResetTrigger clears
// it. Two calls before the next Update therefore cause one transition, not two.
void Animator::SetTrigger(const std::string& name) {
    if (!Has(triggers, name)) return Refuse("trigger", name);
    if (!isTriggerSet(name)) m_rt.setTriggers.push_back(name);
    Trace& trace = engine().trace();
    if (trace.enabled()) trace.Emit("animator", {{"object", gameObject().name}, {"trigger", name}});
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(m_rt.setTriggers, name);
}

bool Animator::isTriggerSet(const std::string& name) const {
    return Has(m_rt.setTriggers, name);
}

// Only the names of true booleans are stored, so a declared boolean starts false. Returning early
// on an unchanged value keeps the list free of duplicates.
void Animator::SetBool(const std::string& name, bool value) {
    if (!Has(bools, name)) return Refuse("boolean", name);
    if (boolParameter(name) == value) return;
    if (value)
        m_rt.trueBools.push_back(name);
    else
        std::erase(m_rt.trueBools, name);
    Trace& trace = engine().trace();
    if (trace.enabled())
        trace.Emit("animator", {{"object", gameObject().name}, {"param", name}, {"value", value}});
}

bool Animator::boolParameter(const std::string& name) const {
    return Has(m_rt.trueBools, name);
}

// Takes at most one transition per call, and list order is priority. With triggers A and B both
// set and A's transition first, this call uses up A; B stays set for a later call.
void Animator::Update() {
    for (const AnimatorTransition& t : transitions) {
        if (!t.from.empty() && t.from != m_rt.state) continue;
        if (isTriggerSet(t.parameter)) {
            ResetTrigger(t.parameter);
            Enter(t.to);
            return;
        }
        // The declared check matters because an unknown name reads as false: an unset trigger
        // would otherwise fire a transition whose value is false. Booleans are not used up, so
        // without the state comparison a transition from any state would enter its target again on
        // each Update.
        if (Has(bools, t.parameter) && boolParameter(t.parameter) == t.value && m_rt.state != t.to) {
            Enter(t.to);
            return;
        }
    }
}

namespace {
// The names an animator in a scene file declares in one of its list fields.
std::vector<std::string> Names(const ComponentFields& fields, const char* field) {
    std::vector<std::string> out;
    auto it = fields.find(field);
    if (it != fields.end())
        for (const Value& v : it->second->items())
            out.push_back(v.asString());
    return out;
}
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

TK_COMPONENT(Animator) {
    r.field("defaultState", &Animator::defaultState);
    r.field("states", &Animator::states);
    r.field("triggers", &Animator::triggers);
    r.field("bools", &Animator::bools);
    r.field("transitions", &Animator::transitions);
    r.op("Play", &Animator::Play);
    r.op("SetTrigger", &Animator::SetTrigger);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        std::vector<std::string> states = Names(fields, "states");
        std::vector<std::string> triggers = Names(fields, "triggers");
        std::vector<std::string> bools = Names(fields, "bools");
        auto def = fields.find("defaultState");
        if (def != fields.end() && !def->second->asString().empty() &&
            !Contains(states, def->second->asString()))
            report("defaultState", "\"" + def->second->asString() + "\" is not one of the animator's states",
                   false);
        auto list = fields.find("transitions");
        if (list == fields.end()) return;
        const auto& items = list->second->items();
        for (size_t i = 0; i < items.size(); ++i) {
            std::string where = "transition " + std::to_string(i) + ": ";
            const Value* from = items[i].find("from");
            if (from && !from->asString().empty() && !Contains(states, from->asString()))
                report("transitions", where + "no state \"" + from->asString() + "\"", false);
            // Both keys must be present here, since the results of find are used without a null
            // test; the transition's own field check reports a missing one.
            std::string to = items[i].find("to")->asString();
            if (!Contains(states, to)) report("transitions", where + "no state \"" + to + "\"", false);
            std::string p = items[i].find("parameter")->asString();
            if (!Contains(triggers, p) && !Contains(bools, p))
                report("transitions", where + "no trigger or boolean \"" + p + "\"", false);
        }
    });
}

} // namespace tk
