#pragma once
// Prefab inputs: a prefab names the outside objects it needs ("inputs": {"hud": "the level's HUD"}),
// each instance binds them once ("inputs": {"hud": "hud"}), and references inside the prefab name
// them with a leading '$' ({"ref": "$hud/oilButton"} is the object "oilButton" of whatever "hud" is
// bound to). Loading, checking and every later copy of the built objects go through this one mapping.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/values/Value.h"

namespace tk {

/// What one prefab instance binds its inputs to, as ids of the whole scene.
class PrefabInputs {
public:
    /// Receives a problem: file, JSON path, message.
    using Report = std::function<void(const std::string&, const std::string&, const std::string&)>;
    /// Maps an id written in the instance's file to an id of the whole scene; false when it names
    /// nothing there, with the reason in the string.
    using MapOuter = std::function<bool(const std::string&, std::string&, std::string&)>;

    /// One binding of an instance, kept so the checker can test that its target exists.
    struct Binding {
        std::string target; ///< full scene id
        std::string file;
        std::string path;
    };

    /// Reads the declarations of `prefabDoc` (file `prefabFile`) and the bindings of `instance` (at
    /// `path` in `file`). Reports an unbound input, a binding of an undeclared input and a malformed
    /// declaration or binding; false when anything was reported.
    bool Read(const Value& prefabDoc, const std::string& prefabName, const std::string& prefabFile,
              const Value& instance, const std::string& file, const std::string& path,
              const MapOuter& mapOuter, const Report& report);

    /// True for an id that names an input ("$hud", "$hud/oilButton").
    [[nodiscard]] static bool IsInputRef(const std::string& id) { return !id.empty() && id[0] == '$'; }
    /// Maps "$name" or "$name/rest" to the bound id (plus "/rest"); false when the input is unknown.
    [[nodiscard]] bool Map(const std::string& id, std::string& out) const;
    /// Why `id` (an input ref that Map refused) names nothing.
    [[nodiscard]] std::string Explain(const std::string& id) const;

    [[nodiscard]] const std::vector<Binding>& bindings() const { return m_bindings; }

private:
    std::string m_prefab;
    std::map<std::string, std::string> m_bound; ///< input name -> full scene id
    std::vector<std::string> m_declared;
    std::vector<Binding> m_bindings;
};

} // namespace tk
