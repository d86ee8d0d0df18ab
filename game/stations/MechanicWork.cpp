/*
 * Registers the component type with an empty field list.
 */
#include "game/stations/MechanicWork.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(MechanicWork) {
}

} // namespace tk
