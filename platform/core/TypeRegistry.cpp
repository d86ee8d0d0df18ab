/*
 * Holds the component types by name and answers questions about them by walking from a type to its
 * bases. Add takes ownership of an entry, and the lookups hand out plain pointers into the
 * registry. The walks call each type's base function at query time, so a base need not be
 * registered before the types derived from it.
 */
#include "platform/core/TypeRegistry.h"

#include <cstdio>

#include "platform/core/Assert.h"

namespace tk {

std::string CheckNumber(double value) {
    char text[32];
    // %g keeps six significant digits, so 1234567 shows as "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "a boolean";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::String:
        return "a string";
    }
    return "?";
}

bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        if (t == other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // The search starts at the most derived type, so its field wins over a base field of the same
    // name.
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view opName) const {
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        for (const OpInfo& o : t->ops)
            if (o.name == opName) return &o;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base)
        if (const TypeInfo* b = base()) b->ForEachField(fn);
    for (const FieldInfo& f : fields)
        fn(f);
}

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so static initialisers may register types in whatever order they
    // run.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TK_ASSERT(!m_types.contains(info->name), "component type registered twice");
    std::string key = info->name;
    return *(m_types[key] = std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : m_types)
        out.push_back(info.get());
    return out;
}

} // namespace tk
