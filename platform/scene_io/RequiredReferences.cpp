/*
 * Tests a component's given fields against the references its type requires, either outright or by
 * a condition on those same fields. It changes nothing and hands each finding to the caller's
 * callback, which decides where it is shown and how severe it is.
 */
#include "platform/scene_io/RequiredReferences.h"

#include "platform/values/Value.h"

namespace tk {

void CheckRequiredReferences(const TypeInfo& type, const ComponentFields& given,
                             const RequiredReport& report) {
    type.ForEachField([&](const FieldInfo& f) {
        bool required = f.required || (f.requiredWhen && f.requiredWhen(given));
        if (!required) return;
        std::string what = "required reference \"" + f.name + "\" of " + type.name;
        std::string why = f.requiredWhen ? " (" + f.requiredWhy + " needs it)" : "";
        auto it = given.find(f.name);
        const Value* v = it == given.end() ? nullptr : it->second;
        if (!v || v->isNull()) {
            report(f.name, "", what + " is not set" + why);
        } else if (v->isArray() && v->items().empty()) {
            report(f.name, "", what + " is an empty list" + why);
        } else if (v->isArray()) {
            // Each null element is reported with its own index: [a, null, null] gives "[1]" and
            // "[2]".
            for (size_t i = 0; i < v->items().size(); ++i)
                if (v->items()[i].isNull())
                    report(f.name, "[" + std::to_string(i) + "]", what + " has an unset element" + why);
        }
    });
}

} // namespace tk
