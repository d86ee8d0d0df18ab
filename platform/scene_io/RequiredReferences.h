#pragma once
// The references a component's type marks as required (r.required, r.requiredWhen), checked on the
// scene as loaded: prefab instances expanded and their overrides applied.

#include <functional>
#include <string>

#include "platform/core/TypeRegistry.h"

namespace tk {

/// Receives one unset required reference: the field's name, a suffix for an element of a list
/// ("[2]", else empty) and the message.
using RequiredReport =
    std::function<void(const std::string& field, const std::string& element, const std::string& message)>;

/// Calls `report` once for every required reference of `type` that `given` (the component's fields in
/// the scene) leaves unset: absent, null, an empty list, or a null element of a list.
void CheckRequiredReferences(const TypeInfo& type, const ComponentFields& given,
                             const RequiredReport& report);

} // namespace tk
