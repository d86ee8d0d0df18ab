/*
 * Registers the component with no fields and no callable methods.
 */
#include "game/stations/move.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT(move) {
}

} // namespace tk
