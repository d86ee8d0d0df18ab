/*
 * Registers the empty worker component under the scene name "move".
 */
#include "game/stations/IdleWorker.h"

#include "platform/core/Reflect.h"

namespace tk {

TK_COMPONENT_NAMED(IdleWorker, "move") {
}

} // namespace tk
