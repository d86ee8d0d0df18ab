/*
 * Connects the inputs a prefab declares with the objects one instance binds to them, and rewrites
 * '$' references accordingly. Read must come first: it fills m_declared from the prefab's document
 * and m_bound and m_bindings from the instance. Map then looks references up in m_bound, and
 * Explain uses m_declared to say why one was refused. Read doesn't clear earlier contents, so use
 * a fresh object for each instance.
 */
#include "platform/scene_io/PrefabInputs.h"

#include <algorithm>

namespace tk {

namespace {

// Takes what lies between the '$' and the first '/': "$hud/oilButton" has its slash at 4, so 3
// characters from 1 give "hud". The id must not be empty, as substr(1) would throw.
std::string NameOf(const std::string& id) {
    return id.substr(1, id.find('/') == std::string::npos ? std::string::npos : id.find('/') - 1);
}

std::string List(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Leaving out '/' matters most: a name containing it could never be found again, since NameOf cuts
// at the first slash.
bool IsName(const std::string& n) {
    return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace

bool PrefabInputs::Read(const Value& prefabDoc, const std::string& prefabName, const std::string& prefabFile,
                        const Value& instance, const std::string& file, const std::string& path,
                        const MapOuter& mapOuter, const Report& report) {
    m_prefab = prefabName;
    bool ok = true;
    // Reports and carries on, so that one Read collects all the problems it can find.
    auto problem = [&](const std::string& f, const std::string& p, const std::string& m) {
        report(f, p, m);
        ok = false;
    };
    if (const Value* decl = prefabDoc.find("inputs")) {
        if (!decl->isObject()) {
            problem(prefabFile, "inputs", "expected an object of input names and what each is for");
        } else {
            for (const auto& [name, what] : decl->members()) {
                if (!IsName(name))
                    problem(prefabFile, "inputs." + name, "an input name is letters, digits and '_'");
                else if (!what.isString())
                    problem(prefabFile, "inputs." + name, "expected a string saying what the input is for");
                else
                    m_declared.push_back(name);
            }
        }
    }
    const Value* bind = instance.find("inputs");
    std::string bindPath = path + ".inputs";
    if (bind && !bind->isObject()) {
        problem(file, bindPath, "expected an object of input names and object ids");
        // From here on the instance counts as having no bindings, so each declared input is also
        // reported as unbound, at the instance's own path.
        bind = nullptr;
    }
    if (bind) {
        for (const auto& [name, target] : bind->members()) {
            std::string p = bindPath + "." + name;
            if (std::find(m_declared.begin(), m_declared.end(), name) == m_declared.end()) {
                problem(file, p,
                        "prefab \"" + prefabName + "\" has no input \"" + name +
                            "\" (its inputs: " + List(m_declared) + ")");
                continue;
            }
            if (!target.isString() || target.asString().empty()) {
                problem(file, p, "expected an object id");
                continue;
            }
            std::string full, why;
            // The id is translated once, here, so what Map later returns is already an id of the
            // whole scene.
            if (!mapOuter(target.asString(), full, why)) {
                problem(file, p, why);
                continue;
            }
            m_bound[name] = full;
            m_bindings.push_back({full, file, p});
        }
    }
    // An input whose binding was refused above is missing from m_bound but present in `bind`, and
    // isn't reported a second time as unbound.
    for (const std::string& name : m_declared)
        if (!m_bound.contains(name) && !(bind && bind->find(name)))
            problem(file, bind ? bindPath : path,
                    "unbound input \"" + name + "\" of prefab \"" + prefabName + "\"");
    return ok;
}

bool PrefabInputs::Map(const std::string& id, std::string& out) const {
    if (!IsInputRef(id)) return false;
    auto it = m_bound.find(NameOf(id));
    if (it == m_bound.end()) return false;
    size_t slash = id.find('/');
    // The rest keeps its slash: with "hud" bound to "canvas/hud", "$hud/oilButton" becomes
    // "canvas/hud/oilButton".
    out = slash == std::string::npos ? it->second : it->second + id.substr(slash);
    return true;
}

std::string PrefabInputs::Explain(const std::string& id) const {
    std::string name = NameOf(id);
    // A declared name can only have failed for want of a usable binding; any other name is unknown
    // to the prefab.
    if (std::find(m_declared.begin(), m_declared.end(), name) != m_declared.end())
        return "unbound input \"" + name + "\" of prefab \"" + m_prefab + "\"";
    return "unknown input \"" + name + "\": prefab \"" + m_prefab + "\" declares " + List(m_declared);
}

} // namespace tk
