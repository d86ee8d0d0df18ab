#pragma once
// Scene-checker rules shared by the navigation components: values that make no sense below zero.

#include <string>

#include "platform/core/TypeRegistry.h"

namespace tk {

/// Reports an error when the scene gives the number field `field` a value below zero.
void CheckNotNegative(const ComponentFields& fields, const ComponentReport& report, const std::string& field);
/// Reports an error when the scene gives the vector field `field` a component below zero.
void CheckNoNegativeComponent(const ComponentFields& fields, const ComponentReport& report,
                              const std::string& field);

} // namespace tk
