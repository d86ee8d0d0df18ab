/*
 * Looks a named field up among the values a scene gives a component and reports it at most once
 * per call when it holds a negative number. A field that is absent or of another kind passes
 * without a report.
 */
#include "platform/nav/NavChecks.h"

namespace tk {

void CheckNotNegative(const ComponentFields& fields, const ComponentReport& report,
                      const std::string& field) {
    auto it = fields.find(field);
    if (it == fields.end() || !it->second->isNumber()) return;
    if (it->second->asNumber() < 0) report(field, field + " must not be negative", false);
}

void CheckNoNegativeComponent(const ComponentFields& fields, const ComponentReport& report,
                              const std::string& field) {
    auto it = fields.find(field);
    if (it == fields.end() || !it->second->isArray()) return;
    for (const Value& v : it->second->items())
        if (v.isNumber() && v.asNumber() < 0) {
            report(field, field + " must not have a negative component", false);
            return;
        }
}

} // namespace tk
